// Reads the 8-bit BMPs the program takes, and says how close two pictures are.

// The pixels of an uncompressed 8-bit BMP as RGB, row by row from the top.
export function bmpPixels(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const pixelsAt = view.getUint32(10, true);
  const headerSize = view.getUint32(14, true);
  const width = view.getInt32(18, true);
  const height = view.getInt32(22, true);
  const paletteAt = 14 + headerSize;
  const stride = (width + 3) & ~3;
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const index = bytes[pixelsAt + (height - 1 - y) * stride + x];
      const at = 3 * (y * width + x);
      rgb[at] = bytes[paletteAt + 4 * index + 2];
      rgb[at + 1] = bytes[paletteAt + 4 * index + 1];
      rgb[at + 2] = bytes[paletteAt + 4 * index];
    }
  }
  return { width, height, rgb };
}

// Peak signal-to-noise ratio in dB of two pictures of one size, over blurred copies: two
// ditherings of one picture differ pixel by pixel and still look alike from a step back.
export function psnr(a, b, { blur = 1 } = {}) {
  const soften = ({ width, height, rgb }) => {
    const out = new Float64Array(rgb.length);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        for (let c = 0; c < 3; ++c) {
          let sum = 0;
          let n = 0;
          for (let dy = -blur; dy <= blur; ++dy) {
            for (let dx = -blur; dx <= blur; ++dx) {
              const yy = y + dy;
              const xx = x + dx;
              if (yy < 0 || yy >= height || xx < 0 || xx >= width) continue;
              sum += rgb[3 * (yy * width + xx) + c];
              ++n;
            }
          }
          out[3 * (y * width + x) + c] = sum / n;
        }
      }
    }
    return out;
  };
  const sa = soften(a);
  const sb = soften(b);
  let squared = 0;
  for (let i = 0; i < sa.length; ++i) squared += (sa[i] - sb[i]) ** 2;
  const mean = squared / sa.length;
  return mean === 0 ? Infinity : 10 * Math.log10((255 * 255) / mean);
}
