// Pictures given to the page whatever their names: each BMP made gets a name the program can
// open and a person can type, the note says which, a long note wraps within the page, and a
// picture given while no file name is asked for is kept for the next question.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { closePage, dropPicture, imageMagick, openPage, startBrowser, temporaryFolder, typeScript, untilKeyWait,
  untilScreenShows } from "./support/browser.mjs";

let session;
let folder;
let png;
before(async () => {
  session = await startBrowser();
  folder = temporaryFolder();
  png = join(folder, "rose.png");
  imageMagick("rose:", png);
});
after(async () => {
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

const namePrompt = "Please state the bitmap file to load... ";

function note(page) {
  return page.evaluate(() => document.getElementById("note").textContent);
}

// Waits until the reply shows `text`, which may go on in the next row.
async function untilReplyShows(page, text) {
  await page.waitForFunction((t) => document.getElementById("canvas").textContent.replaceAll("\n", "").includes(t),
    { timeout: 60_000 }, text);
}

// Runs the typed name on to the two-tone picture: it opened, which a missing file does not.
async function runsToThePicture(page, typed) {
  await untilReplyShows(page, namePrompt + typed);
  await typeScript(page, "\r8\r");
  await untilKeyWait(page, 1);
  // The two-tone picture is shown once the page paints the frame of that wait.
  await page.waitForFunction(() => document.getElementById("canvas").width === 320, { timeout: 60_000 });
}

describe("a picture's name on the page", () => {
  const long = "a".repeat(150) + " ø " + "b".repeat(150);
  for (const [what, name, typed] of [
    ["é and –", "my holiday photo – été 2026 (1).png", "my holiday photo - été 2026 (1).bmp"],
    ["’", "Mum’s garden.png", "Mum's garden.bmp"],
    ["Ł", "Łódź.png", "Lódz.bmp"],
    ["ø", "Ærøskøbing.png", "Æroskobing.bmp"],
    ["CJK", "写真 日本.png", "picture.bmp"],
    ["an emoji", "beach 🏖.png", "beach.bmp"],
    ["a narrow no-break space", "Screenshot 2026-01-02 at 10.11.12\u202fAM.png", "Screenshot 2026-01-02 at 10.11.12 AM.bmp"],
    ["300 characters", `${long}.png`, `${"a".repeat(40)}.bmp`],
  ]) {
    it(`with ${what} reaches the reply in a form that opens`, async () => {
      const page = await openPage(session);
      await untilScreenShows(page, namePrompt.trimEnd());
      await dropPicture(page, name, readFileSync(png), "image/png");
      await page.waitForFunction((t) => document.getElementById("note").textContent.includes(t), { timeout: 60_000 },
        `typed ${typed}`);
      assert.ok((await note(page)).includes(name), await note(page));
      await runsToThePicture(page, typed);
      // However long the note, it wraps within the page.
      const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
      assert.ok(widths[0] <= widths[1], `the page is ${widths[0]} px wide in a window of ${widths[1]}`);
      await closePage(page);
    });
  }

  it("takes a number where the name is taken", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, namePrompt.trimEnd());
    await dropPicture(page, "logo.png", readFileSync(png), "image/png");  // logo.bmp is a sample
    await runsToThePicture(page, "logo 2.bmp");
    await closePage(page);
  });

  it("is kept for the next file-name question when given at another one", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, namePrompt.trimEnd());
    await typeScript(page, "logo\r");
    await untilScreenShows(page, "What quality");
    await dropPicture(page, "flower.png", readFileSync(png), "image/png");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("kept for the next"),
      { timeout: 60_000 });
    // The run goes on with its own picture; the next run's question gets the flower.
    await typeScript(page, "8\r");
    for (const wait of [1, 2]) {
      await untilKeyWait(page, wait);
      await page.keyboard.press(" ");
    }
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("has ended"),
      { timeout: 60_000 });
    await page.click("#screen");
    await untilReplyShows(page, namePrompt + "flower.bmp");
    await closePage(page);
  });

  it("is refused at once with a note when it has over 100 megapixels", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, namePrompt.trimEnd());
    // A PNG header that claims 20000x20000 pixels; nothing is decoded.
    const header = Buffer.from("89504e470d0a1a0a0000000d49484452" + "00004e2000004e20" + "0806000000" + "00000000", "hex");
    await dropPicture(page, "huge.png", header, "image/png");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("100 megapixels"),
      { timeout: 10_000 });
    assert.equal(await note(page), "huge.png is not converted: it is 20000×20000 pixels, over the 100 megapixels a picture may have");
    await closePage(page);
  });

  it("draws an SVG at the box and converts it", async () => {
    const page = await openPage(session);
    await untilScreenShows(page, namePrompt.trimEnd());
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48"><rect width="32" height="48" fill="#fff"/></svg>';
    await dropPicture(page, "half.svg", Buffer.from(svg), "image/svg+xml");
    await runsToThePicture(page, "half.bmp");
    await closePage(page);
  });
});
