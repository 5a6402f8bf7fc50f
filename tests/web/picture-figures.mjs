// Measures how long the page takes to make the BMP of large pictures in headless chromium
// (`node tests/web/picture-figures.mjs` after `make web`): a 12-megapixel JPEG and PNG, a
// 100-megapixel PNG (scaled while the browser decodes it) and the refusal of a larger one.
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { imageMagick, openPage, startBrowser, temporaryFolder } from "./support/browser.mjs";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function conversionMilliseconds(session, file, type, runs) {
  const page = await openPage(session, "?build-time=0");
  const times = [];
  for (let i = 0; i < runs; ++i) {
    times.push(await page.evaluate(async (base64, mime) => {
      const { pictureToBmp } = await import("./picture-to-bmp.mjs");
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const blob = new Blob([bytes], { type: mime });
      const start = performance.now();
      try {
        await pictureToBmp(blob);
      } catch {
        // A refusal is timed as well.
      }
      return performance.now() - start;
    }, readFileSync(file).toString("base64"), type));
  }
  await page.close();
  return median(times);
}

const folder = temporaryFolder();
const session = await startBrowser();
try {
  const pictures = [
    ["a 4000x3000 JPEG", "photo.jpg", "image/jpeg", ["plasma:", "-size", "4000x3000"], 5],
    ["a 4000x3000 PNG", "photo.png", "image/png", ["plasma:", "-size", "4000x3000"], 5],
    ["a 10000x10000 PNG", "huge.png", "image/png", ["gradient:", "-size", "10000x10000"], 3],
  ];
  for (const [what, name, type, [source, ...options], runs] of pictures) {
    const file = join(folder, name);
    imageMagick(...options, source, file);
    const ms = await conversionMilliseconds(session, file, type, runs);
    console.log(`${what}: ${ms.toFixed(0)} ms from the file to the BMP`);
  }
  // The header of a PNG that claims 20000x20000 pixels.
  const bomb = join(folder, "bomb.png");
  writeFileSync(bomb, Buffer.from("89504e470d0a1a0a0000000d4948445200004e2000004e200806000000", "hex"));
  console.log(`a 20000x20000 PNG refused in ${(await conversionMilliseconds(session, bomb, "image/png", 5)).toFixed(1)} ms`);
} finally {
  await session.close();
  rmSync(folder, { recursive: true, force: true });
}
