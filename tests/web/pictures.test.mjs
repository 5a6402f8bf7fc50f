// Pictures of the user's own on the page: a BMP chosen or dropped goes in as it is and its
// name is typed into the reply; any other picture is first made into a BMP as to-bmp.sh does.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { closePage, choosePicture, dropPicture, imageMagick, nativeCaptures, openPage, samples, startBrowser, temporaryFolder,
  typeScript, untilKeyWait, untilScreenShows } from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";
import { bmpPixels, psnr } from "./support/bmp.mjs";

const toBmp = new URL("../../scripts/to-bmp.sh", import.meta.url).pathname;
let session;
let folder;
before(async () => {
  session = await startBrowser();
  folder = temporaryFolder();
});
after(async () => {
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The rest of a run once the picture's name is in the reply, against the native run of it.
async function runTypedPicture(page, name) {
  await untilScreenShows(page, `Please state the bitmap file to load... ${name}`);
  await typeScript(page, "\r8\r");
  for (const wait of [1, 2]) {
    await untilKeyWait(page, wait);
    await page.keyboard.press(" ");
  }
  await assertSameCaptures(page, nativeCaptures(`${name}\r8\r  `, folder));
}

describe("a picture of the user's own", () => {
  it("is run as it is when a BMP is chosen with the picker", async () => {
    copyFileSync(join(samples, "rose.bmp"), join(folder, "chosen.bmp"));
    const page = await openPage(session);
    await choosePicture(page, join(folder, "chosen.bmp"));
    await runTypedPicture(page, "chosen.bmp");
    await closePage(page);
  });

  it("is run as it is when a BMP is dropped on the screen", async () => {
    copyFileSync(join(samples, "wizard.bmp"), join(folder, "dropped.bmp"));
    const page = await openPage(session);
    await dropPicture(page, "dropped.bmp", readFileSync(join(folder, "dropped.bmp")), "image/bmp");
    await runTypedPicture(page, "dropped.bmp");
    await closePage(page);
  });

  it("is made into a BMP and run when it is a PNG", async () => {
    imageMagick("rose:", join(folder, "flower.png"));
    const page = await openPage(session);
    await choosePicture(page, join(folder, "flower.png"));
    await untilScreenShows(page, "Please state the bitmap file to load... flower.bmp");
    await typeScript(page, "\r8\r");
    await untilKeyWait(page, 1);
    assert.equal(await page.evaluate(() => document.getElementById("canvas").width), 320);
    await closePage(page);
  });

  it("is refused with a note when the browser cannot read it", async () => {
    const page = await openPage(session);
    await dropPicture(page, "broken.png", Buffer.from("not a picture"), "image/png");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("broken.png"));
    await closePage(page);
  });

  for (const picture of ["rose:", "logo:", "netscape:", "wizard:"]) {
    it(`comes out close to ImageMagick's conversion of ${picture}`, async () => {
      const png = join(folder, "original.png");
      const reference = join(folder, "reference.bmp");
      imageMagick(picture, png);
      execFileSync(toBmp, [png, reference]);
      const page = await openPage(session, "?build-time=0");
      const made = await page.evaluate(async (base64) => {
        const { pictureToBmp } = await import("./picture-to-bmp.mjs");
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bmp = await pictureToBmp(new Blob([bytes], { type: "image/png" }));
        let text = "";
        for (const byte of bmp) text += String.fromCharCode(byte);
        return btoa(text);
      }, readFileSync(png).toString("base64"));
      const ours = bmpPixels(Buffer.from(made, "base64"));
      const theirs = bmpPixels(readFileSync(reference));
      assert.deepEqual([ours.width, ours.height], [theirs.width, theirs.height]);
      const closeness = psnr(ours, theirs);
      const pixelByPixel = psnr(ours, theirs, { blur: 0 });
      console.log(`# ${picture} against ImageMagick: PSNR ${closeness.toFixed(1)} dB blurred 3x3, ` +
                  `${pixelByPixel.toFixed(1)} dB pixel by pixel`);
      assert.ok(closeness >= 25, `only ${closeness.toFixed(1)} dB`);
      await closePage(page);
    });
  }
});
