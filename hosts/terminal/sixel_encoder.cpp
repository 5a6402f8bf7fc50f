/*
 * Turns palette indices into a sixel string, and cuts enlarged strips out of the screen to feed
 * it. scaledStrip repeats screen pixels into a picture of its own, which encodeSixel can then
 * encode alone. The encoder first defines the colours in use, then goes down the picture band by
 * band, overlaying one pass for each colour present in the band.
 */
#include "hosts/terminal/sixel_encoder.h"

#include <algorithm>
#include <array>

namespace hosts {
namespace {

constexpr char sixelBase = 0x3F;  // '?', the column with no pixel set
constexpr int shortestRun = 4;    // "!4x" is no longer than "xxxx"

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

// Sixel colours are given in percent.
int percent(std::uint8_t component) { return (component * 100 + 127) / 255; }

// Three equal columns stay "xxx", while five become "!5x".
void appendRun(std::string& out, char sixel, int count) {
  if (count >= shortestRun) {
    out += '!';
    appendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

std::string encodeSixel(const IndexedPicture& picture, const pc::Palette& palette) {
  const int width = picture.width;
  const int height = picture.height;
  std::string out = "\x1bP0;1;0q\"1;1;";
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);

  // Registers keep their palette numbers, so the band loop can select a colour by its index
  // without a lookup table.
  std::array<bool, 256> used{};
  for (const std::uint8_t index : picture.pixels) used[index] = true;
  for (std::size_t index = 0; index < used.size(); ++index) {
    if (!used[index]) continue;
    out += '#';
    appendNumber(out, static_cast<int>(index));
    out += ";2;";
    // Rounded to the nearest percent: a component of 170 gives (17000 + 127) / 255 = 67.
    appendNumber(out, percent(palette[index].r));
    out += ';';
    appendNumber(out, percent(palette[index].g));
    out += ';';
    appendNumber(out, percent(palette[index].b));
  }

  std::vector<char> columns(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += sixelBandRows) {
    const int rows = std::min(sixelBandRows, height - top);
    // Colours absent from this band are skipped, which spares a full scan of its pixels for each
    // of them.
    std::array<bool, 256> inBand{};
    for (int y = top; y < top + rows; ++y) {
      for (int x = 0; x < width; ++x) inBand[picture.pixels[static_cast<std::size_t>(y * width + x)]] = true;
    }
    bool firstColour = true;
    for (std::size_t colour = 0; colour < inBand.size(); ++colour) {
      if (!inBand[colour]) continue;
      int lastInk = -1;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int r = 0; r < rows; ++r) {
          if (picture.pixels[static_cast<std::size_t>((top + r) * width + x)] == colour) bits |= 1 << r;
        }
        // The top row is the lowest bit: pixels set in rows 0 and 2 give 5, and 0x3F + 5 is 'D'.
        // Six bits at most keep the result within '?' to '~'. Rows missing from a short last band
        // stay unset.
        columns[static_cast<std::size_t>(x)] = static_cast<char>(sixelBase + bits);
        if (bits != 0) lastInk = x;
      }
      if (!firstColour) out += '$';  // back to the band's first column for the next colour
      firstColour = false;
      out += '#';
      appendNumber(out, static_cast<int>(colour));
      // Columns after the colour's last pixel need not be sent.
      for (int x = 0; x <= lastInk;) {
        const char sixel = columns[static_cast<std::size_t>(x)];
        int run = 1;
        while (x + run <= lastInk && columns[static_cast<std::size_t>(x + run)] == sixel) ++run;
        appendRun(out, sixel, run);
        x += run;
      }
    }
    // Moves down to the next band; left out after the last one, where nothing follows.
    if (top + sixelBandRows < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

// firstRow and rows count enlarged rows, not screen rows, so a strip may begin partway through a
// screen pixel: at scale 3, firstRow 40 starts in screen row 13.
IndexedPicture scaledStrip(const std::uint8_t* screen, int width, int height, int scale, int firstRow,
                           int rows) {
  IndexedPicture strip;
  strip.width = width * scale;
  strip.height = rows;
  strip.pixels.reserve(static_cast<std::size_t>(strip.width * rows));
  for (int y = firstRow; y < firstRow + rows; ++y) {
    // Rows past the bottom repeat the last screen row instead of reading beyond the buffer.
    const int sourceRow = std::min(height - 1, y / scale);
    for (int x = 0; x < strip.width; ++x) strip.pixels.push_back(screen[sourceRow * width + x / scale]);
  }
  return strip;
}

}  // namespace hosts
