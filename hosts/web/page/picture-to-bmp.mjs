// Makes any picture the browser can decode into the file the program reads: a 320×200 BMP
// of 256 colours, as scripts/to-bmp.sh does with ImageMagick. Fitted into 640×480 on black,
// scaled to 320×200 (the PC's tall pixels), reduced to 256 colours by median cut, and
// dithered with Floyd–Steinberg.

const fitWidth = 640;
const fitHeight = 480;
const width = 320;
const height = 200;
const colours = 256;

export function isBmpFile(file) {
  return file.type === "image/bmp" || /\.bmp$/i.test(file.name);
}

export function bmpNameFor(name) {
  const dot = name.lastIndexOf(".");
  return (dot > 0 ? name.slice(0, dot) : name) + ".bmp";
}

function canvasOf(w, h) {
  return typeof OffscreenCanvas === "function" ? new OffscreenCanvas(w, h)
                                                : Object.assign(document.createElement("canvas"), { width: w, height: h });
}

// The picture's pixels as ImageMagick's -resize 640x480 -extent 640x480 -resize 320x200! make them.
async function scaledPixels(blob) {
  const picture = await createImageBitmap(blob);
  const scale = Math.min(fitWidth / picture.width, fitHeight / picture.height);
  const w = Math.max(1, Math.round(picture.width * scale));
  const h = Math.max(1, Math.round(picture.height * scale));
  const fitted = canvasOf(fitWidth, fitHeight);
  const fit = fitted.getContext("2d");
  fit.fillStyle = "#000";
  fit.fillRect(0, 0, fitWidth, fitHeight);
  fit.imageSmoothingQuality = "high";
  fit.drawImage(picture, Math.floor((fitWidth - w) / 2), Math.floor((fitHeight - h) / 2), w, h);
  picture.close();
  const small = canvasOf(width, height).getContext("2d");
  small.imageSmoothingQuality = "high";
  small.drawImage(fitted, 0, 0, width, height);
  return small.getImageData(0, 0, width, height).data;
}

// Median cut: the box of colours with the widest spread, weighted by its pixels, is split at
// its median along that spread until there are enough boxes; each gives its mean colour.
function medianCut(rgba) {
  const count = rgba.length / 4;
  const order = new Uint32Array(count);
  for (let i = 0; i < count; ++i) order[i] = i;
  const boxes = [{ start: 0, end: count }];
  const spreadOf = (box) => {
    const low = [255, 255, 255];
    const high = [0, 0, 0];
    for (let i = box.start; i < box.end; ++i) {
      for (let c = 0; c < 3; ++c) {
        const v = rgba[4 * order[i] + c];
        if (v < low[c]) low[c] = v;
        if (v > high[c]) high[c] = v;
      }
    }
    const ranges = [0, 1, 2].map((c) => high[c] - low[c]);
    box.axis = ranges.indexOf(Math.max(...ranges));
    box.score = ranges[box.axis] * Math.sqrt(box.end - box.start);
  };
  spreadOf(boxes[0]);
  while (boxes.length < colours) {
    let widest = 0;
    for (let b = 1; b < boxes.length; ++b) if (boxes[b].score > boxes[widest].score) widest = b;
    const box = boxes[widest];
    if (box.score === 0) break;
    const part = Array.from(order.subarray(box.start, box.end));
    part.sort((a, b) => rgba[4 * a + box.axis] - rgba[4 * b + box.axis]);
    order.set(part, box.start);
    const middle = box.start + (part.length >> 1);
    const other = { start: middle, end: box.end };
    box.end = middle;
    spreadOf(box);
    spreadOf(other);
    boxes.push(other);
  }
  return boxes.map((box) => {
    const sum = [0, 0, 0];
    for (let i = box.start; i < box.end; ++i) for (let c = 0; c < 3; ++c) sum[c] += rgba[4 * order[i] + c];
    const n = box.end - box.start;
    return sum.map((s) => Math.round(s / n));
  });
}

function distinctColours(rgba) {
  const seen = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    if (!seen.has(key)) {
      if (seen.size === colours) return null;
      seen.set(key, [rgba[i], rgba[i + 1], rgba[i + 2]]);
    }
  }
  return [...seen.values()];
}

function nearest(palette, r, g, b) {
  let best = 0;
  let bestDistance = Infinity;
  for (let p = 0; p < palette.length; ++p) {
    const [pr, pg, pb] = palette[p];
    const d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2;
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

// Floyd–Steinberg: each pixel's error goes 7/16 right, 3/16 down left, 5/16 down, 1/16 down right.
function dither(rgba, palette) {
  const work = Float32Array.from({ length: width * height * 3 }, (_, i) => rgba[4 * Math.floor(i / 3) + (i % 3)]);
  const indices = new Uint8Array(width * height);
  const spread = (x, y, error, share) => {
    if (x < 0 || x >= width || y >= height) return;
    const at = 3 * (y * width + x);
    for (let c = 0; c < 3; ++c) work[at + c] += (error[c] * share) / 16;
  };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 3 * (y * width + x);
      const clamp = (v) => Math.min(255, Math.max(0, v));
      const r = clamp(work[at]);
      const g = clamp(work[at + 1]);
      const b = clamp(work[at + 2]);
      const index = nearest(palette, r, g, b);
      indices[y * width + x] = index;
      const error = [r - palette[index][0], g - palette[index][1], b - palette[index][2]];
      spread(x + 1, y, error, 7);
      spread(x - 1, y + 1, error, 3);
      spread(x, y + 1, error, 5);
      spread(x + 1, y + 1, error, 1);
    }
  }
  return indices;
}

function exactIndices(rgba, palette) {
  const index = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  const indices = new Uint8Array(width * height);
  for (let i = 0; i < indices.length; ++i) {
    indices[i] = index.get((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
  }
  return indices;
}

// An uncompressed 8-bit BMP (Windows 3 headers), its rows bottom-up.
export function encodeBmp(palette, indices) {
  const paletteBytes = 4 * colours;
  const pixelsAt = 14 + 40 + paletteBytes;
  const bytes = new Uint8Array(pixelsAt + width * height);
  const view = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4d]);
  view.setUint32(2, bytes.length, true);
  view.setUint32(10, pixelsAt, true);
  view.setUint32(14, 40, true);
  view.setInt32(18, width, true);
  view.setInt32(22, height, true);
  view.setUint16(26, 1, true);
  view.setUint16(28, 8, true);
  view.setUint32(34, width * height, true);
  view.setUint32(38, 2835, true);  // 72 dots an inch
  view.setUint32(42, 2835, true);
  view.setUint32(46, colours, true);
  palette.forEach(([r, g, b], i) => bytes.set([b, g, r, 0], 54 + 4 * i));
  for (let y = 0; y < height; ++y) {
    bytes.set(indices.subarray(y * width, (y + 1) * width), pixelsAt + (height - 1 - y) * width);
  }
  return bytes;
}

export async function pictureToBmp(blob) {
  const rgba = await scaledPixels(blob);
  const exact = distinctColours(rgba);
  if (exact) return encodeBmp(exact, exactIndices(rgba, exact));
  const palette = medianCut(rgba);
  return encodeBmp(palette, dither(rgba, palette));
}
