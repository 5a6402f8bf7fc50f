// Pictures of the user's own on the page: a BMP chosen or dropped goes in as it is and its
// name is typed into the reply; any other picture is first made into a BMP by the same
// conversion as the desktop's mosaiko-picture, byte for byte.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { closePage, choosePicture, dropPicture, imageMagick, nativeCaptures, openPage, samples, startBrowser, temporaryFolder,
  typeScript, untilKeyWait, untilScreenShows } from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";
import { bmpPixels } from "./support/bmp.mjs";

const pictureBinary = process.env.MOSAIKO_PICTURE_BINARY ??
  new URL("../../build-web/native/mosaiko-picture", import.meta.url).pathname;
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
    // The two-tone picture is shown once the page paints the frame of that wait.
    await page.waitForFunction(() => document.getElementById("canvas").width === 320, { timeout: 60_000 });
    await closePage(page);
  });

  it("is refused with a note when the browser cannot read it", async () => {
    const page = await openPage(session);
    await dropPicture(page, "broken.png", Buffer.from("not a picture"), "image/png");
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("broken.png"));
    await closePage(page);
  });

  // The page's BMP of a picture file, made as a picture given to it is made.
  async function pageBmp(page, file, type) {
    const made = await page.evaluate(async (base64, mime) => {
      const { pictureToBmp } = await import("./picture-to-bmp.mjs");
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bmp = await pictureToBmp(new Blob([bytes], { type: mime }));
      let text = "";
      for (const byte of bmp) text += String.fromCharCode(byte);
      return btoa(text);
    }, readFileSync(file).toString("base64"), type);
    return Buffer.from(made, "base64");
  }

  for (const [picture, format] of [["rose:", "PNG24"], ["logo:", "PNG24"], ["netscape:", "PNG8"], ["wizard:", "PNG32"],
                                   ["granite:", "PNG48"]]) {
    it(`gives the desktop's BMP to the byte of ImageMagick's ${picture} as ${format}`, async () => {
      const png = join(folder, "original.png");
      const reference = join(folder, "reference.bmp");
      imageMagick(picture, `${format}:${png}`);
      execFileSync(pictureBinary, [png, reference]);
      const page = await openPage(session, "?build-time=0");
      const ours = await pageBmp(page, png, "image/png");
      assert.equal(ours.length, 65078);
      assert.ok(ours.equals(readFileSync(reference)), "the page's BMP differs from mosaiko-picture's");
      await closePage(page);
    });
  }

  // A JPEG with an Exif segment holding `orientation`, put in after its start marker.
  function withOrientation(jpeg, orientation) {
    const tiff = [0x49, 0x49, 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0];
    const body = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
    const segment = Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff, ...body]);
    return Buffer.concat([jpeg.subarray(0, 2), segment, jpeg.subarray(2)]);
  }

  for (const orientation of [3, 6, 8]) {
    it(`stands a JPEG with EXIF orientation ${orientation} upright as the desktop does`, async () => {
      const plain = join(folder, "plain.jpg");
      const turned = join(folder, "turned.jpg");
      const reference = join(folder, "reference.bmp");
      imageMagick("wizard:", "-resize", "400x300!", "-quality", "90", plain);
      writeFileSync(turned, withOrientation(readFileSync(plain), orientation));
      execFileSync(pictureBinary, [turned, reference]);
      const page = await openPage(session, "?build-time=0");
      const ours = await pageBmp(page, turned, "image/jpeg");
      assert.ok(ours.equals(readFileSync(reference)), "the page's BMP differs from mosaiko-picture's");
      await closePage(page);
    });
  }

  it("gives nearly the desktop's BMP of a JPEG, whose decoders differ a little", async () => {
    const jpeg = join(folder, "photo.jpg");
    const reference = join(folder, "reference.bmp");
    imageMagick("wizard:", "-resize", "720x477!", "-quality", "85", jpeg);
    execFileSync(pictureBinary, [jpeg, reference]);
    const page = await openPage(session, "?build-time=0");
    const ours = bmpPixels(await pageBmp(page, jpeg, "image/jpeg"));
    const theirs = bmpPixels(readFileSync(reference));
    let differing = 0;
    for (let i = 0; i < ours.rgb.length; i += 3) {
      differing += ours.rgb[i] !== theirs.rgb[i] || ours.rgb[i + 1] !== theirs.rgb[i + 1] ||
        ours.rgb[i + 2] !== theirs.rgb[i + 2] ? 1 : 0;
    }
    console.log(`# a 720x477 JPEG: ${differing} of 64000 BMP pixels differ between ${process.env.MOSAIKO_BROWSER ?? "chromium"} and libjpeg-turbo`);
    assert.ok(differing < 64000 / 4, `${differing} pixels differ`);
    await closePage(page);
  });
});
