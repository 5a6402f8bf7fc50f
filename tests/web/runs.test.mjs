// Whole runs on the page, frame for frame against the native binary's captures of the same keys.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { closePage, nativeCaptures, openPage, startBrowser, typeScript, untilKeyWait, untilScreenShows } from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

// Types the reply, then a key at each of the two key waits (the two-tone picture, the mosaic).
async function runToTheEnd(page, reply) {
  await typeScript(page, reply);
  for (const wait of [1, 2]) {
    await untilKeyWait(page, wait);
    await page.keyboard.press(" ");
  }
}

describe("a scripted run", () => {
  for (const [sample, quality] of [["logo", 1], ["logo", 8], ["rose", 1], ["rose", 8]]) {
    it(`shows at each key wait what the native binary captures, for ${sample} at quality ${quality}`, async () => {
      const reply = `${sample}\r${quality}\r`;
      const native = nativeCaptures(`${reply}  `);
      const page = await openPage(session);
      await runToTheEnd(page, reply);
      await assertSameCaptures(page, native);
      await closePage(page);
    });
  }

  it("keeps the end on the canvas until a key, and then starts a new run", async () => {
    const page = await openPage(session);
    await runToTheEnd(page, "logo\r8\r");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("has ended"));
    await new Promise((done) => setTimeout(done, 200));
    assert.equal(await page.evaluate(() => document.getElementById("canvas").height), 400, "the end screen went");
    await page.keyboard.press("x");
    await untilScreenShows(page, "Please state the bitmap file to load");
    assert.equal(await page.evaluate(() => document.getElementById("canvas").height), 480);
    assert.equal(await page.evaluate(() => document.getElementById("note").textContent), "");
    await closePage(page);
  });
});
