// Makes any picture the browser can decode into the file the program reads, the 320×200,
// 256-colour BMP: the browser decodes it (upright by its EXIF orientation, its colours as
// stored), and the desktop's own conversion, built into mosaiko-picture.wasm, makes the BMP
// of its pixels. So the same pixels give the same file, byte for byte, here and in the
// desktop's mosaiko-picture.

import createPictureConverter from "./mosaiko-picture.mjs";

const boxWidth = 640;
const boxHeight = 480;
export const largestPixelCount = 100_000_000;
// Larger pictures are scaled while they are decoded, keeping twice the box's pixels.
const largestUnscaledPixelCount = 16_000_000;

// Why a picture is not converted, in words for the page's note.
export class PictureRefused extends Error {}

export function isBmpFile(file) {
  return file.type === "image/bmp" || /\.bmp$/i.test(file.name);
}

export function isSvgFile(file) {
  return file.type === "image/svg+xml" || /\.svgz?$/i.test(file.name);
}

let converter = null;
function loadConverter() {
  converter ??= createPictureConverter().catch((error) => {
    converter = null;  // tried again with the next picture
    throw error;
  });
  return converter;
}
// Fetched with the page, so that the first picture given waits for nothing but itself.
loadConverter().catch(() => {});

const u16be = (b, at) => (b[at] << 8) | b[at + 1];
const u16le = (b, at) => b[at] | (b[at + 1] << 8);
const u24le = (b, at) => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
const u32be = (b, at) => ((b[at] << 24) >>> 0) + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);

// The orientation in a JPEG's Exif segment (1 to 8), 1 where there is none.
function jpegOrientation(b, at, end) {
  if (end - at < 14 || String.fromCharCode(...b.subarray(at, at + 4)) !== "Exif") return 1;
  const tiff = at + 6;
  const big = b[tiff] === 0x4d;
  const u16 = (p) => (big ? u16be(b, p) : u16le(b, p));
  const u32 = (p) => (big ? u32be(b, p) : u16le(b, p) + u16le(b, p + 2) * 65536);
  const directory = tiff + u32(tiff + 4);
  if (directory + 2 > end) return 1;
  for (let i = 0, count = u16(directory); i < count; ++i) {
    const entry = directory + 2 + 12 * i;
    if (entry + 12 > end) break;
    if (u16(entry) === 0x0112) {
      const value = u16(entry + 8);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

// The picture's size as its header gives it, upright, without decoding it; null where the
// header is not one of these or ends too soon.
export function headerSize(b) {
  const ascii = (at, n) => String.fromCharCode(...b.subarray(at, at + n));
  if (b.length >= 24 && b[0] === 0x89 && ascii(1, 3) === "PNG") return { width: u32be(b, 16), height: u32be(b, 20) };
  if (b.length >= 10 && ascii(0, 3) === "GIF") return { width: u16le(b, 6), height: u16le(b, 8) };
  if (b.length >= 30 && ascii(0, 4) === "RIFF" && ascii(8, 4) === "WEBP") {
    const chunk = ascii(12, 4);
    if (chunk === "VP8X") return { width: 1 + u24le(b, 24), height: 1 + u24le(b, 27) };
    if (chunk === "VP8L") {
      return { width: 1 + (b[21] | ((b[22] & 0x3f) << 8)), height: 1 + ((b[22] >> 6) | (b[23] << 2) | ((b[24] & 0xf) << 10)) };
    }
    if (chunk === "VP8 ") return { width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff };
    return null;
  }
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
    let orientation = 1;
    for (let at = 2; at + 4 <= b.length;) {
      if (b[at] !== 0xff) return null;
      const marker = b[at + 1];
      if (marker === 0xff) { ++at; continue; }
      const length = u16be(b, at + 2);
      if (marker === 0xe1) orientation = Math.max(orientation, jpegOrientation(b, at + 4, Math.min(b.length, at + 2 + length)));
      const frame = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
      if (frame && at + 9 <= b.length) {
        const height = u16be(b, at + 5), width = u16be(b, at + 7);
        return orientation >= 5 ? { width: height, height: width } : { width, height };
      }
      at += 2 + length;
    }
  }
  return null;
}

// The size a picture is fitted at in the 640×480 box, as the conversion fits it.
function fittedSize(width, height) {
  if (width * boxHeight >= height * boxWidth) {
    return { width: boxWidth, height: Math.max(1, Math.floor((2 * height * boxWidth + width) / (2 * width))) };
  }
  return { width: Math.max(1, Math.floor((2 * width * boxHeight + height) / (2 * height))), height: boxHeight };
}

function canvasOf(width, height) {
  return typeof OffscreenCanvas === "function"
    ? new OffscreenCanvas(width, height)
    : Object.assign(document.createElement("canvas"), { width, height });
}

function refusalOfSize({ width, height }) {
  if (width * height <= largestPixelCount) return null;
  return new PictureRefused(`it is ${width}×${height} pixels, over the 100 megapixels a picture may have`);
}

// The pixels of a picture the browser decodes, upright, as stored (no colour management,
// alpha not premultiplied); a picture far larger than the box scaled while it is decoded.
async function decodedPixels(blob) {
  const head = new Uint8Array(await blob.slice(0, 256 * 1024).arrayBuffer());
  const size = headerSize(head);
  const refusal = size && refusalOfSize(size);
  if (refusal) throw refusal;
  const options = { imageOrientation: "from-image", colorSpaceConversion: "none", premultiplyAlpha: "none" };
  if (size && size.width * size.height > largestUnscaledPixelCount) {
    const fitted = fittedSize(size.width, size.height);
    const scale = Math.min(1, Math.max((2 * fitted.width) / size.width, (2 * fitted.height) / size.height));
    options.resizeWidth = Math.max(1, Math.round(size.width * scale));
    options.resizeHeight = Math.max(1, Math.round(size.height * scale));
    options.resizeQuality = "medium";
  }
  const bitmap = await createImageBitmap(blob, options);
  try {
    const late = refusalOfSize(bitmap);
    if (late) throw late;
    const context = canvasOf(bitmap.width, bitmap.height).getContext("2d", { colorSpace: "srgb", willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height, { colorSpace: "srgb" });
  } finally {
    bitmap.close();
  }
}

// An SVG drawing, drawn at the size it fits the 640×480 box at, on black.
async function drawnSvg(blob) {
  const url = URL.createObjectURL(blob);
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const fitted = fittedSize(image.naturalWidth || boxWidth, image.naturalHeight || boxHeight);
    const context = canvasOf(boxWidth, boxHeight).getContext("2d", { willReadFrequently: true });
    context.fillStyle = "#000";
    context.fillRect(0, 0, boxWidth, boxHeight);
    context.drawImage(image, Math.floor((boxWidth - fitted.width) / 2), Math.floor((boxHeight - fitted.height) / 2),
                      fitted.width, fitted.height);
    return context.getImageData(0, 0, boxWidth, boxHeight);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The BMP of `width`×`height` RGBA pixels, made by the desktop's conversion.
export async function bmpOfPixels(rgba, width, height) {
  const module = await loadConverter();
  const size = module._mosaikoBmpSize();
  const pixels = module._mosaikoBuffer(rgba.length);
  const out = module._mosaikoBuffer(size);
  try {
    if (!pixels || !out) throw new PictureRefused("there is not enough memory to convert it");
    module.HEAPU8.set(rgba, pixels);
    if (!module._mosaikoConvertPicture(pixels, width, height, out)) {
      throw new PictureRefused(`it is ${width}×${height} pixels, over the 100 megapixels a picture may have`);
    }
    return module.HEAPU8.slice(out, out + size);
  } finally {
    module._mosaikoFreeBuffer(pixels);
    module._mosaikoFreeBuffer(out);
  }
}

// The BMP of a picture file; PictureRefused says why there is none, any other error that
// the browser cannot read it.
export async function pictureToBmp(file) {
  const image = isSvgFile(file) ? await drawnSvg(file) : await decodedPixels(file);
  return bmpOfPixels(image.data, image.width, image.height);
}
