// The page's controls from the keyboard: F10 moves the focus to them from the program, there
// the keys work as on any page, Escape gives the focus back; and each has a name.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { chromiumOnly, closePage, openPage, screenText, startBrowser, typeScript,
  untilKeyWait, untilScreenShows } from "./support/browser.mjs";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");

function untilFocused(page, id) {
  return page.waitForFunction((wanted) => document.activeElement?.id === wanted, { timeout: 10_000 }, id);
}

async function shiftTab(page) {
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
}

describe("the controls", () => {
  it("take the focus at F10, act on Enter and Space, and give it back at Escape, all outside the reply", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, "load...");
    assert.equal(await focused(page), "typing", "the program has the keys from the start");
    await typeScript(page, "ro");
    await page.keyboard.press("F10");
    assert.equal(await focused(page), "open");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "fullscreen");
    await page.keyboard.press("Enter");
    // In full screen the program has the keys; back from it, the control has them again.
    await untilFocused(page, "typing");
    assert.notEqual(await page.evaluate(() => document.fullscreenElement), null);
    // As the browser's own Escape leaves full screen.
    await page.evaluate(() => document.exitFullscreen());
    await untilFocused(page, "fullscreen");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "screenshot");
    await session.downloadsOf(page);
    await page.keyboard.press(" ");
    await page.waitForFunction(() => document.getElementById("note").textContent.startsWith("Saved"));
    assert.match(await page.evaluate(() => document.getElementById("note").textContent), /^Saved mosaiko-\d{8}-\d{6}\.png$/);
    await shiftTab(page);
    await shiftTab(page);
    assert.equal(await focused(page), "open");
    await page.keyboard.press("Escape");
    assert.equal(await focused(page), "typing");
    // None of those keys reached the reply; the program's keys do again.
    await typeScript(page, "se");
    await untilScreenShows(page, "load... rose");
    assert.match(await screenText(page), /load\.\.\. rose$/m);
    await typeScript(page, "\r8\r");
    await untilKeyWait(page, 1);
    await closePage(page);
  });

  it("opens the picker at Enter on Open picture, and gives the keys back at Escape", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, "load...");
    // The browser's own dialog stays shut: that the picker was asked is enough.
    await page.evaluate(() => {
      window.pickerOpened = false;
      document.getElementById("picker").addEventListener("click", (event) => {
        event.preventDefault();
        window.pickerOpened = true;
      });
    });
    await page.keyboard.press("F10");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.pickerOpened);
    assert.equal(await focused(page), "open");
    await page.keyboard.press("Escape");
    assert.equal(await focused(page), "typing");
    await typeScript(page, "x");
    await untilScreenShows(page, "load... x");
    await closePage(page);
  });

  it("each have a name that a screen reader reads", { skip: chromiumOnly }, async () => {
    const page = await openPage(session);
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const controls = [];
    const walk = (node) => {
      if (["button", "textbox", "group"].includes(node.role)) controls.push(node);
      for (const child of node.children ?? []) walk(child);
    };
    walk(tree);
    assert.deepEqual(controls.map((node) => node.role).sort(), ["button", "button", "button", "group", "textbox"]);
    for (const node of controls) assert.ok(node.name?.trim(), `a ${node.role} without a name`);
    await closePage(page);
  });
});
