// The dialogue on the page: the reply editor's keys and the answers to wrong replies, against
// the native binary's captures of the same keys.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { closePage, nativeCaptures, openPage, screenText, startBrowser, typeScript, untilScreenShows } from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

describe("the dialogue", () => {
  // Keys up to what the screen shows, the keys after it, and how many captures of the run are
  // the page's before it waits for a key the native run never had.
  const cases = [
    { name: "edits the reply with Home, End, the arrows and Backspace", keys: "lgo\x1b[H\x1b[Co\x1b[Fx\b", // o types over g
      shows: "Please state the bitmap file to load... loo\n", then: "\r8\r", captures: 2 },
    { name: "asks again with Redo from start after a quality that is no number", keys: "logo\rabc\r",
      shows: "Redo from start", then: "8\r", captures: 2 },
    { name: "breaks off the reply at Ctrl+C with *Break*", keys: "lo\x03", shows: "*Break*", then: "", captures: 1 },
  ];
  for (const { name, keys, shows, then, captures } of cases) {
    it(name, async () => {
      const native = nativeCaptures(keys + then);
      const page = await openPage(session);
      await typeScript(page, keys);
      await untilScreenShows(page, shows);
      await typeScript(page, then);
      await assertSameCaptures(page, native, captures);
      await closePage(page);
    });
  }

  it("ends with File does not exist for a picture that is not there, until a click starts again", async () => {
    const page = await openPage(session);
    await typeScript(page, "nosuch\r8\r");
    await untilScreenShows(page, "File does not exist");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("has ended"));
    assert.match(await screenText(page), /^File does not exist$/m);
    await page.click("#screen");
    await untilScreenShows(page, "Please state the bitmap file to load");
    await closePage(page);
  });
});
