// What a screen reader hears: the live region's lines for whole runs, against the console's
// text in the native binary's captures of the same keys.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { closePage, nativeRun, openPage, startBrowser, typeScript, untilKeyWait } from "./support/browser.mjs";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

const prompts = ["Please state the bitmap file to load... ", "What quality would you like to use, from 1 to 8,..."];

const spoken = (page) => page.evaluate(() => Array.from(document.getElementById("spoken").children, (line) => line.textContent));

// Until the region's last line is `line`, said for the `times`th time, as a listener waits
// for the prompt before answering.
function untilSaid(page, line, times = 1) {
  return page.waitForFunction((text, n) => {
    const lines = Array.from(document.getElementById("spoken").children, (said) => said.textContent);
    return lines.at(-1) === text && lines.filter((said) => said === text).length >= n;
  }, { timeout: 60_000 }, line, times);
}

// The console's lines as they are to be heard: a prompt, then its reply once it is ended.
function heardFrom(consoleText) {
  return consoleText.split("\n").map((line) => line.trimEnd()).filter((line) => line !== "").flatMap((line) => {
    const prompt = prompts.find((text) => line.startsWith(text));
    if (!prompt) return [line];
    const reply = line.slice(prompt.length).trim();
    return reply === "" ? [prompt.trimEnd()] : [prompt.trimEnd(), reply];
  });
}

describe("the live region", () => {
  it("is polite", async () => {
    const page = await openPage(session);
    assert.equal(await page.evaluate(() => document.getElementById("spoken").getAttribute("aria-live")), "polite");
    await closePage(page);
  });

  it("reads each line of a whole run as the console prints it, and the moments of the pictures", async () => {
    // Each reply after its prompt, and how often that prompt has been said by then.
    const dialogue = [[prompts[0], 1, "logo\r"], [prompts[1], 1, "abc\r"], [prompts[1], 2, "8\r"]];
    const native = nativeRun(`${dialogue.map(([, , reply]) => reply).join("")}  `);
    const page = await openPage(session);
    for (const [prompt, times, reply] of dialogue) {
      await untilSaid(page, prompt.trimEnd(), times);
      await typeScript(page, reply);
    }
    for (const wait of [1, 2]) {
      await untilKeyWait(page, wait);
      await page.keyboard.press(" ");
    }
    await untilSaid(page, "Mosaic done. Press a key.");
    assert.deepEqual(await spoken(page), [...heardFrom(native.texts[0]), "Measuring the glyphs",
      "Two-tone picture of logo.bmp. Press a key.",
      "Building the mosaic", "Mosaic done. Press a key."]);
    await closePage(page);
  });

  it("reads each line once while the console scrolls", async () => {
    const wrongReplies = 8;  // three rows each: the console of 30 rows scrolls
    const dialogue = [[prompts[0], 1, "logo\r"]];
    for (let n = 1; n <= wrongReplies; ++n) dialogue.push([prompts[1], n, "x\r"]);
    dialogue.push([prompts[1], wrongReplies + 1, "8\r"]);
    const native = nativeRun(`${dialogue.map(([, , reply]) => reply).join("")}  `);
    const page = await openPage(session);
    for (const [prompt, times, reply] of dialogue) {
      await untilSaid(page, prompt.trimEnd(), times);
      await typeScript(page, reply);
    }
    await untilKeyWait(page, 1);
    const heard = await spoken(page);
    const consoleHeard = heard.slice(0, heard.indexOf("Measuring the glyphs"));
    // The native console's last screen is the end of what was heard, and nothing was heard twice.
    const lastScreen = heardFrom(native.texts[0]);
    assert.deepEqual(consoleHeard.slice(-lastScreen.length), lastScreen);
    assert.equal(consoleHeard.filter((line) => line === "Redo from start").length, wrongReplies);
    assert.equal(consoleHeard.filter((line) => line === "x").length, wrongReplies);
    assert.equal(consoleHeard.filter((line) => line === prompts[1].trimEnd()).length, wrongReplies + 1);
    await closePage(page);
  });

  it("reads the closing message of a run that ends on a missing picture", async () => {
    const native = nativeRun("nosuch\r8\r");
    const page = await openPage(session);
    await untilSaid(page, prompts[0].trimEnd());
    await typeScript(page, "nosuch\r");
    await untilSaid(page, prompts[1].trimEnd());
    await typeScript(page, "8\r");
    await untilSaid(page, "File does not exist");
    assert.equal(native.output.trim(), "File does not exist");
    assert.deepEqual(await spoken(page), [...heardFrom(native.texts[0]), "Measuring the glyphs", native.output.trim()]);
    await closePage(page);
  });

  it("reads the break and the question after it at Ctrl+C", async () => {
    const page = await openPage(session);
    await untilSaid(page, prompts[0].trimEnd());
    await typeScript(page, "lo\x03");
    await untilSaid(page, "Hit any key to return to system");
    const lines = await spoken(page);
    assert.deepEqual(lines.slice(-3), [prompts[0].trimEnd(), "lo*Break*", "Hit any key to return to system"]);
    await closePage(page);
  });
});
