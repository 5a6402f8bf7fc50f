// How the terminal host draws in pixels and colours: kitty's graphics protocol read back as
// a terminal would, the whole scale that fits a window and a sixel limit, and the SGR of the
// PC's own colours.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/pc_colours.h"
#include "hosts/terminal/picture_scale.h"
#include "hosts/terminal/picture_strips.h"
#include "pc/palette.h"

namespace {

std::optional<std::string> fromBase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const std::size_t value = digits.find(c);
    if (value == std::string::npos) return std::nullopt;
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

// What a terminal of the protocol takes from the commands: the first command's keys and the
// image data of all its chunks.
struct Transmission {
  std::string keys;
  std::string data;
  int chunks = 0;
  std::size_t longestChunk = 0;
};

std::optional<Transmission> readChunks(const std::string& commands) {
  Transmission t;
  std::size_t at = 0;
  std::string base64;
  bool more = true;
  while (more) {
    if (commands.compare(at, 3, "\x1b_G") != 0) return std::nullopt;
    const std::size_t semicolon = commands.find(';', at);
    const std::size_t end = commands.find("\x1b\\", at);
    if (semicolon == std::string::npos || end == std::string::npos || semicolon > end) return std::nullopt;
    const std::string keys = commands.substr(at + 3, semicolon - at - 3);
    if (t.chunks == 0) t.keys = keys;
    if (t.chunks > 0 && keys != "m=0,q=2" && keys != "m=1,q=2") return std::nullopt;
    more = keys.find("m=1") != std::string::npos;
    const std::string chunk = commands.substr(semicolon + 1, end - semicolon - 1);
    t.longestChunk = std::max(t.longestChunk, chunk.size());
    base64 += chunk;
    ++t.chunks;
    at = end + 2;
  }
  if (at != commands.size()) return std::nullopt;
  const std::optional<std::string> compressed = fromBase64(base64);
  if (!compressed) return std::nullopt;
  std::string raw(1 << 22, '\0');
  uLongf length = raw.size();
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                 reinterpret_cast<const Bytef*>(compressed->data()), compressed->size()) != Z_OK) {
    return std::nullopt;
  }
  raw.resize(length);
  t.data = raw;
  return t;
}

TEST(KittyGraphics, sends_the_image_compressed_in_chunks_a_terminal_puts_together_again) {
  hosts::RgbPicture picture{150, 90, {}};
  std::uint32_t noise = 12345;  // little to compress, so that it takes several chunks
  for (int i = 0; i < picture.width * picture.height * 3; ++i) {
    noise = noise * 1103515245u + 12345u;
    picture.rgb.push_back(static_cast<std::uint8_t>(noise >> 24));
  }
  const std::optional<Transmission> sent = readChunks(hosts::kittyShowImage(picture, 6151));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->keys, "a=T,i=6151,f=24,o=z,s=150,v=90,C=1,q=2,m=1");
  EXPECT_GT(sent->chunks, 2);
  EXPECT_LE(sent->longestChunk, 4096u);
  EXPECT_EQ(sent->data, std::string(picture.rgb.begin(), picture.rgb.end()));
}

TEST(KittyGraphics, sends_a_flat_frame_in_a_few_bytes) {
  const hosts::IndexedPicture screen{320, 200, std::vector<std::uint8_t>(320 * 200, 0)};
  const std::string commands = hosts::kittyShowImage(hosts::rgbOf(screen, pc::defaultVgaPalette()), 6150);
  const std::optional<Transmission> sent = readChunks(commands);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->chunks, 1);
  EXPECT_EQ(sent->data, std::string(320 * 200 * 3, '\0'));
  EXPECT_LT(commands.size(), 2000u);
}

TEST(KittyGraphics, gives_each_pixel_its_palette_colour) {
  const hosts::IndexedPicture picture{2, 2, {15, 1, 0, 15}};
  const hosts::RgbPicture rgb = hosts::rgbOf(picture, pc::defaultVgaPalette());
  ASSERT_EQ(rgb.width, 2);
  ASSERT_EQ(rgb.height, 2);
  ASSERT_EQ(rgb.rgb.size(), 12u);
  for (std::size_t i = 0; i < 4; ++i) {
    const pc::Rgb got{rgb.rgb[i * 3], rgb.rgb[i * 3 + 1], rgb.rgb[i * 3 + 2]};
    EXPECT_EQ(got, pc::defaultVgaPalette()[picture.pixels[i]]) << i;
  }
}

TEST(KittyGraphics, writes_base64_with_its_padding) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(hosts::base64(bytes), text) << text;
}

// Whatever the cell's height: every strip starts at the top of a text row of its own, the
// strips cover the picture's rows once and in order, each but the last holds the least rows
// of the screen asked for in whole sixel bands where asked, and there are never more of them
// than kitty's bands have ids.
TEST(PictureStrips, start_in_text_rows_of_their_own_and_cover_the_picture_once) {
  for (const auto& [least, multiple] : {std::pair{1, 6}, std::pair{hosts::kittyBandRows, 1}}) {
    for (int scale = 1; scale <= hosts::largestPictureScale; ++scale) {
      for (int cellHeight = 1; cellHeight <= 40; ++cellHeight) {
        SCOPED_TRACE(testing::Message() << "at least " << least << " rows, scale " << scale << ", cells "
                                        << cellHeight << " high");
        const std::vector<hosts::PictureStrip> strips =
            hosts::pictureStrips(scale, cellHeight, least, multiple);
        ASSERT_FALSE(strips.empty());
        EXPECT_LE(strips.size(), static_cast<std::size_t>(200 / least));
        int next = 0;
        int lastTextRow = -1;
        for (const hosts::PictureStrip& strip : strips) {
          EXPECT_EQ(strip.top, next);
          EXPECT_EQ(strip.top, strip.textRow * cellHeight);
          EXPECT_GT(strip.textRow, lastTextRow);
          EXPECT_EQ(strip.firstScreenRow, strip.top / scale);
          EXPECT_EQ(strip.lastScreenRow, (strip.top + strip.rows - 1) / scale);
          if (&strip != &strips.back()) {
            EXPECT_GE(strip.rows, least * scale);
            EXPECT_EQ(strip.rows % multiple, 0);
          }
          lastTextRow = strip.textRow;
          next = strip.top + strip.rows;
        }
        EXPECT_EQ(next, 200 * scale);
      }
    }
  }
}

TEST(PictureStrips, are_cut_from_the_cells_of_konsole_at_scale_two) {
  // Cells of 17 pixels: two bands of 8 rows would start in one cell.
  const std::vector<hosts::PictureStrip> strips = hosts::pictureStrips(2, 17, hosts::kittyBandRows, 1);
  ASSERT_EQ(strips.size(), 24u);
  EXPECT_EQ(strips[0], (hosts::PictureStrip{0, 0, 17, 0, 8}));
  EXPECT_EQ(strips[1], (hosts::PictureStrip{1, 17, 17, 8, 16}));
  EXPECT_EQ(strips.back(), (hosts::PictureStrip{23, 391, 9, 195, 199}));
  EXPECT_TRUE(hosts::pictureStrips(0, 17, 8, 1).empty());
  EXPECT_TRUE(hosts::pictureStrips(2, 0, 8, 1).empty());
  // Sixel in cells of 20 pixels: three text rows make whole bands of six.
  EXPECT_EQ(hosts::pictureStrips(3, 20, 1, 6)[1], (hosts::PictureStrip{3, 60, 60, 20, 39}));
}

TEST(PictureScale, is_the_largest_whole_scale_that_fits_both_the_area_and_the_limit) {
  struct Case {
    hosts::PixelSize area;
    hosts::PixelSize limit;
    int scale;
  };
  const std::vector<Case> cases = {
      {{1304, 964}, {1000, 1000}, 3},  // an xterm as a VT340 at 130x50 cells
      {{1304, 964}, {4096, 4096}, 4}, {{1920, 1040}, {1000, 1000}, 3},
      {{640, 400}, {1000, 1000}, 2},  {{639, 400}, {1000, 1000}, 1},
      {{640, 399}, {1000, 1000}, 1},  {{319, 400}, {1000, 1000}, 0},
      {{1000, 1000}, {300, 1000}, 0}, {{10000, 10000}, {10000, 10000}, hosts::largestPictureScale},
      {{0, 0}, {1000, 1000}, 0},      {{-5, 400}, {1000, 1000}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::pictureScale(c.area, c.limit), c.scale)
        << c.area.width << "x" << c.area.height << " within " << c.limit.width << "x" << c.limit.height;
  }
}

TEST(PcColours, are_white_on_black_in_24_bits_only_where_colorterm_says_so) {
  const std::vector<std::pair<const char*, hosts::ColourDepth>> cases = {
      {"truecolor", hosts::ColourDepth::direct}, {"24bit", hosts::ColourDepth::direct},
      {nullptr, hosts::ColourDepth::cube},       {"", hosts::ColourDepth::cube},
      {"256", hosts::ColourDepth::cube},         {"yes", hosts::ColourDepth::cube},
  };
  for (const auto& [value, depth] : cases) {
    EXPECT_EQ(hosts::colourDepthFrom(value), depth) << (value ? value : "(unset)");
  }
  EXPECT_EQ(hosts::pcColours(hosts::ColourDepth::direct, pc::defaultVgaPalette()),
            "\x1b[38;2;255;255;255;48;2;0;0;0m");
  // The cube's black and white, never the themed colours 0 to 15.
  EXPECT_EQ(hosts::pcColours(hosts::ColourDepth::cube, pc::defaultVgaPalette()), "\x1b[38;5;231;48;5;16m");
}

}  // namespace
