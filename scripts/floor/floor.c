/* The least a quality-1 run with captures can cost: the same reads, the same two-tone load,
 * atlas, coverage probes and walk of 32,100 blocks, and the same PNG writes, in plain C with
 * nothing in between. compare-with-floor.sh builds it statically and times it beside mosaiko.
 *   floor [CAPTURE_DIR] < keys        (keys: the picture's name, a line, the quality, a line)
 * The fonts come from the project's generated header, as font8x8.inc and font8x16.inc. */
#include <math.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

enum { W = 320, H = 200, LAYER = 65536 };

static const unsigned char font8[256 * 8] = {
#include "font8x8.inc"
};
static const unsigned char font16[256 * 16] = {
#include "font8x16.inc"
};

/* Each layer spans the whole 16-bit offset range, so any offset masked with 0xFFFF stays inside
   it. Static storage starts all four as paper. */
static unsigned char screen[LAYER], picture[LAYER], art[LAYER], atlas[LAYER];
static float coverage[256];
static int atlasX[256], atlasY[256];
static char grid[30][80];

/* Sets ink pixels only and clears nothing, so the cell must be blank beforehand. Bit 0x80 of a
   font byte is the leftmost pixel. */
static void glyph(unsigned char *layer, int code, int x, int y) {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (font8[code * 8 + r] & (0x80 >> c)) layer[((y + r) * W + x + c) & 0xFFFF] = 15;
}

/* A window past column 319 reads on into the next row, and past the layer's end it wraps to the
   start. One ink pixel of four at q = 1 gives 25. */
static double inkShare(const unsigned char *layer, int x, int y, int q) {
  int ink = 0, paper = 0;
  for (int r = 0; r <= q; ++r)
    for (int k = 0; k <= q; ++k) {
      if (layer[((y + r) * W + x + k) & 0xFFFF]) ++ink;
      else ++paper;
    }
  return paper == 0 ? 100.0 : (double)ink / (double)(paper + ink) * 100.0;
}

/* Narrows the tolerance from 10 to 1 and keeps the highest matching code of the narrowest one that
   still matches. The ranges nest, so the first empty one ends the search. Both bounds are strict:
   if coverages are multiples of 25, target 60 finds nothing even at tolerance 10, since 60 < 50 +
   10 is false, and the result is -3. */
static int choose(int target) {
  int found = -3;
  for (int t = 10; t >= 1; --t) {
    int candidate = -3;
    for (int i = 0; i < 256; ++i)
      if (coverage[i] - t < target && target < coverage[i] + t) candidate = i;
    if (candidate == -3) break;
    found = candidate;
  }
  return found;
}

static void writePng(const char *dir, int n, int width, int height, int depth, const unsigned char *rows,
                     const png_color *colours, int count) {
  char name[4096], part[4200];
  snprintf(name, sizeof name, "%s/%03d.png", dir, n);
  /* The data goes to a .part file that is renamed only after closing, so the final name never
     shows a half-written picture. */
  snprintf(part, sizeof part, "%s.part", name);
  FILE *file = fopen(part, "wb");
  if (!file) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, colours, count);
  png_write_info(png, info);
  /* Rounds up to whole bytes: 640 pixels of 1 bit take 80 bytes, 320 pixels of 8 bits take 320. */
  const int rowBytes = (width * depth + 7) / 8;
  for (int y = 0; y < height; ++y) png_write_row(png, rows + y * rowBytes);
  png_write_end(png, NULL);
  png_destroy_write_struct(&png, &info);
  fclose(file);
  rename(part, name);
}

static void writeText(const char *dir, int n, int rows) {
  static unsigned char bits[80 * 480];
  for (int y = 0; y < rows * 16; ++y)
    for (int c = 0; c < 80; ++c) bits[y * 80 + c] = font16[(unsigned char)grid[y / 16][c] * 16 + y % 16];
  const png_color two[2] = {{0, 0, 0}, {170, 170, 170}};
  writePng(dir, n, 640, rows * 16, 1, bits, two, 2);
  char name[4096], part[4200];
  snprintf(name, sizeof name, "%s/%03d.txt", dir, n);
  snprintf(part, sizeof part, "%s.part", name);
  FILE *file = fopen(part, "wb");
  if (!file) return;
  for (int r = 0; r < rows; ++r) {
    int end = 80;
    while (end > 0 && (grid[r][end - 1] == ' ' || grid[r][end - 1] == 0)) --end;
    fwrite(grid[r], 1, (size_t)end, file);
    fputc('\n', file);
  }
  fclose(file);
  rename(part, name);
}

int main(int argc, char **argv) {
  const char *dir = argc > 1 ? argv[1] : NULL;
  char keys[4096];
  size_t got = fread(keys, 1, sizeof keys - 1, stdin);
  keys[got] = 0;
  char *newline = strchr(keys, '\n');
  if (!newline) return 1;
  *newline = 0;
  const int q = atoi(newline + 1);
  char path[4200];
  snprintf(path, sizeof path, "%s.bmp", keys);

  png_color vga[256];
  for (int i = 0; i < 256; ++i) vga[i] = (png_color){(png_byte)i, (png_byte)(i * 3), (png_byte)(i * 7)};
  memset(grid, ' ', sizeof grid);
  for (int r = 0; r < 11; ++r) memcpy(grid[r], "Please state the bitmap file to load... ", 40);
  if (dir) writeText(dir, 1, 30);

  for (int c = 0; c < 256; ++c) {
    atlasX[c] = (c % 40) * 8;
    atlasY[c] = (c / 40) * 8;
    if (c) glyph(atlas, c, atlasX[c], atlasY[c]);
  }
  memcpy(screen, atlas, W * H);
  for (int c = 0; c <= 254; ++c) {
    /* Skipped codes keep coverage 0 from static storage, and so does 255, which the loop never
       reaches. That leaves 250 probes. */
    if (c == 9 || c == 10 || c == 13 || c == 30 || c == 31) continue;
    /* Only the glyph's cell is cleared and shown: nothing else was drawn. */
    for (int r = 0; r < 8; ++r) memset(picture + r * W, 0, 8);
    if (c) glyph(picture, c, 0, 0);
    for (int r = 0; r < 8; ++r) memcpy(screen + r * W, picture + r * W, 8);
    coverage[c] = (float)inkShare(picture, 0, 0, q);
  }

  FILE *file = fopen(path, "rb");
  if (!file) return 1;
  unsigned char palette[1024], pixels[W * H];
  /* The palette follows the 14-byte file header and the 40-byte info header. */
  fseek(file, 54, SEEK_SET);
  if (fread(palette, 1, sizeof palette, file) != sizeof palette) return 1;
  if (fread(pixels, 1, sizeof pixels, file) != sizeof pixels) return 1;
  fclose(file);
  memset(picture, 0, LAYER);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      /* Bitmap rows are stored bottom up, so y = 0 reads file row 199. Palette entries take four
         bytes, of which the first three are colours. */
      const unsigned char *e = &palette[4 * pixels[(H - 1 - y) * W + x]];
      /* Each component is cut to 0-63 before adding: three times 124 gives 93 and is ink, three
         times 123 gives 90 and is paper. */
      picture[y * W + x] = e[0] / 4 + e[1] / 4 + e[2] / 4 >= 93 ? 15 : 0;
    }
  memcpy(screen, picture, W * H);
  if (dir) writePng(dir, 2, W, H, 8, screen, vga, 256);

  /* Rounded shares lie between 0 and 100, so one search for each possible target serves the whole
     walk. */
  int choices[101];
  for (int t = 0; t <= 100; ++t) choices[t] = choose(t);
  int g = 0, blocks = 0;
  /* Blocks are q + 1 wide but advance by q, so neighbours share a column. At q = 1 there are 100
     rows of 321 blocks; the last, at x = 320, is measured and counted but draws nothing. */
  for (int y = H - q; y >= 0; y -= q + 1)
    for (int x = 0; x <= W; x += q) {
      const int target = (int)nearbyint(inkShare(picture, x, y, q));
      /* Without a match the previous block's glyph is used again. */
      if (choices[target] != -3) g = choices[target];
      for (int r = 0; r <= q && y + r < H; ++r)
        for (int k = 0; k <= q && x + k < W; ++k) {
          /* Only ink is copied, so a blank pixel does not erase what the left neighbour drew in
             the shared column. */
          const unsigned char c = atlas[((atlasY[g] + r) * W + atlasX[g] + k) & 0xFFFF];
          if (c) art[(y + r) * W + x + k] = c;
        }
      for (int r = 0; r <= q && y + r < H && x < W; ++r)
        memcpy(screen + (y + r) * W + x, art + (y + r) * W + x, (size_t)(q + 1 < W - x ? q + 1 : W - x));
      ++blocks;
    }
  if (dir) {
    writePng(dir, 3, W, H, 8, screen, vga, 256);
    writePng(dir, 4, W, H, 8, screen, vga, 256);
    memset(grid, ' ', sizeof grid);
    writeText(dir, 5, 25);
  }
  return blocks == 32100 ? 0 : 2;
}
