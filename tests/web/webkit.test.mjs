// Whole runs in WebKitGTK, through WebKitWebDriver, frame for frame against the native
// binary's captures of the same keys. They run beside Chromium's pass of the suite.
import { after, before, describe, it } from "node:test";
import { browserName, nativeCaptures, typeScript, untilKeyWait, untilScreenShows } from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";
import { startWebKit, webkitMissing } from "./support/webkit.mjs";

const skip = browserName !== "chromium" ? "WebKitGTK runs beside Chromium's pass" : webkitMissing;
let webkit;
before(async () => { if (!skip) webkit = await startWebKit(); });
after(async () => { await webkit?.close(); });

describe("in WebKitGTK", { skip }, () => {
  const cases = [
    { keys: "logo\r8\r", name: "shows at each key wait what the native binary captures, for logo at quality 8" },
    { keys: "lgo\x1b[H\x1b[Co\x1b[F\b\bogo\rabc\r1\r", name: "edits the reply and asks again as the native binary does" },
  ];
  for (const { keys, name } of cases) {
    it(name, async (t) => {
      const page = await webkit.openPage();
      try {
        if (page.lacking) {
          t.skip(page.lacking);
          return;
        }
        const native = nativeCaptures(`${keys}  `);
        await untilScreenShows(page, "load...");
        await typeScript(page, keys);
        for (const wait of [1, 2]) {
          await untilKeyWait(page, wait);
          await page.keyboard.press(" ");
        }
        await assertSameCaptures(page, native);
      } finally {
        await page.close();
      }
    });
  }
});
