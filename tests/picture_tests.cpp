/*
 * Runs loadPicture over bitmap files written to a temporary directory and checks what it leaves
 * behind: the ink table inkOf, the pixels of the picture layer, the open file and the texts shown
 * to the user. Input and results both pass through the shared program state, so a test sets the
 * file name first, then calls load(), then looks at the state and the layer. Failures arrive as an
 * EndOfRun exception, which the fixture turns into a false return. The closing test needs no
 * fixture and checks the wording chosen for each DOS error.
 */
#include "program/picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "pc/dos_file.h"
#include "program/file_errors.h"
#include "program/flow.h"
#include "program/state.h"
#include "support/bitmap_files.h"
#include "support/stage_fixture.h"
#include "support/temp_dir.h"

namespace {

using program::state;

constexpr std::size_t paletteAt = 54;
// The pixel bytes follow 256 palette entries of four bytes each: 54 + 256 * 4 = 1078.
constexpr std::size_t pixelsAt = 1078;

using Colour = support::PaletteEntry;
using support::Bitmap;

// The fields run blue, green, red, reserved, as the palette cases below show with {255, 0, 0, 0}
// for pure blue.
constexpr Colour white{255, 255, 255, 0};

class LoadPicture : public support::StageTest {
 protected:
  void useFile(const std::string& bytes) {
    const std::filesystem::path file = scratch / "picture.bmp";
    support::writeBytes(file, bytes);
    state().fileName = file.string();
  }
  // Runs the loader to its end; false if it ended the run instead of returning.
  bool load() {
    // Only EndOfRun is caught; any other exception still reaches the test framework and fails the
    // test.
    try {
      program::loadPicture();
      return true;
    } catch (const program::EndOfRun&) { return false; }
  }
  int inkPixelsOnPictureLayer() {
    int count = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) count += pixel(program::pictureLayer, x, y) != 0;
    }
    return count;
  }
  // A run that ends this way has already shut the graphics down and must not keep the picture file
  // open. The text is compared whole, so anything left from an earlier run would break the match.
  void expectTheMissingFileEnding() {
    EXPECT_FALSE(gfxIsInitialised());
    EXPECT_EQ(host.startupText, "File does not exist\n");
    EXPECT_FALSE(state().pictureFile.isOpen());
  }

  support::TempDir scratch;
};

struct PaletteCase {
  const char* what;
  Colour colour;
  int expected;
};

// Each channel loses its two lowest bits before the three are added, and a sum of 93 or more gives
// ink 15. Grey 124 becomes 31 per channel, so 93 and ink; grey 123 becomes 30, so 90 and paper.
// For 127/127/118 the sum is 31 + 31 + 29 = 91, although adding first and dividing later would
// give 93. The fourth byte must not count.
TEST_F(LoadPicture, makes_each_palette_entry_ink_or_paper_by_its_six_bit_brightness) {
  const PaletteCase cases[] = {
      {"grey 124 sums to 93", {124, 124, 124, 0}, 15},
      {"grey 123 sums to 90", {123, 123, 123, 0}, 0},
      {"127/127/118 sums to 91 after each is rounded down", {127, 127, 118, 0}, 0},
      {"white", {255, 255, 255, 0}, 15},
      {"pure blue", {255, 0, 0, 0}, 0},
      {"pure green", {0, 255, 0, 0}, 0},
      {"pure red", {0, 0, 255, 0}, 0},
      {"cyan", {255, 255, 0, 0}, 15},
      {"yellow", {0, 255, 255, 0}, 15},
      {"magenta", {255, 0, 255, 0}, 15},
      {"uneven, sum 92", {255, 116, 0, 0}, 0},
      {"uneven, sum 93", {0, 120, 255, 0}, 15},
      {"black", {0, 0, 0, 0}, 0},
      {"grey 123 with the reserved byte set", {123, 123, 123, 255}, 0},
      {"grey 124 with the reserved byte set", {124, 124, 124, 255}, 15},
      {"black with the reserved byte set", {0, 0, 0, 200}, 0},
  };
  Bitmap bitmap;
  int index = 0;
  for (const PaletteCase& c : cases) bitmap.setColour(index++, c.colour);
  // Entries not set are black: all paper, though the last is 0,0,0 too.
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  index = 0;
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(state().inkOf[static_cast<std::size_t>(index++)], c.expected) << c.what;
  }
  for (std::size_t i = std::size(cases); i < 256; ++i) EXPECT_EQ(state().inkOf[i], 0) << i;
}

TEST_F(LoadPicture, draws_the_first_row_of_the_file_at_the_bottom_in_the_colours_of_its_indices) {
  Bitmap bitmap;
  // Odd palette indices are white, even ones black, so every index decides its pixel.
  for (int i = 1; i < 256; i += 2) bitmap.setColour(i, white);
  for (int row = 0; row < 200; ++row) {
    // The cast wraps the index at 256, and the step of 3 per row makes neighbouring rows differ,
    // so a shifted or flipped row shows up. The check repeats the wrap with & 0xFF: at x 319 in
    // file row 0 the index is 63, which is odd and therefore ink.
    for (int x = 0; x < 320; ++x) bitmap.setPixelInFileRow(row, x, static_cast<std::uint8_t>(x + 3 * row));
  }
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  for (int y = 0; y < 200; ++y) {
    const int fileRow = 199 - y;
    for (int x = 0; x < 320; ++x) {
      const int index = (x + 3 * fileRow) & 0xFF;
      ASSERT_EQ(pixel(program::pictureLayer, x, y), index % 2 == 1 ? 15 : 0)
          << "at (" << x << ", " << y << ")";
    }
  }
}

TEST_F(LoadPicture, puts_the_first_320_bytes_in_row_199_and_the_last_in_row_0) {
  Bitmap bitmap;
  bitmap.setColour(7, white);
  for (int x = 0; x < 320; ++x) bitmap.setPixelInFileRow(0, x, 7);
  // One pixel at the very end of the data pins the opposite corner; with the full bottom row that
  // makes 320 + 1 = 321 ink pixels.
  bitmap.setPixelInFileRow(199, 319, 7);
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(program::pictureLayer, x, 199), 15) << x;
  EXPECT_EQ(pixel(program::pictureLayer, 319, 0), 15);
  EXPECT_EQ(inkPixelsOnPictureLayer(), 321);
}

TEST_F(LoadPicture, ignores_what_follows_the_pixel_data) {
  Bitmap bitmap;
  bitmap.setColour(255, white);
  bitmap.setPixelInFileRow(5, 5, 255);
  // The extra bytes are a whole screen of index 255, which is ink here, so reading even one of
  // them into the layer would raise the count above 1.
  bitmap.append(64000, 255);
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  EXPECT_EQ(pixel(program::pictureLayer, 5, 194), 15);
  EXPECT_EQ(inkPixelsOnPictureLayer(), 1);
}

TEST_F(LoadPicture, clears_what_the_probes_left_on_the_picture_layer) {
  // These marks stand in row 3 and in the last pixel of the layer, so a load that only added ink
  // would leave them visible under the all-black bitmap.
  for (int x = 0; x < 8; ++x) gfxPset(program::pictureLayer, x, 3, 15);
  gfxPset(program::pictureLayer, 319, 199, 15);
  useFile(Bitmap().bytes());
  ASSERT_TRUE(load());
  EXPECT_EQ(inkPixelsOnPictureLayer(), 0);
}

TEST_F(LoadPicture, draws_the_rows_after_the_end_of_a_short_file_in_the_colour_of_index_0) {
  Bitmap bitmap;
  // Index 0 is white and the stored index 1 is black, so pixels missing from the file can be told
  // from those that were read.
  bitmap.setColour(0, white);
  for (int row = 0; row < 101; ++row) {
    for (int x = 0; x < 320; ++x) bitmap.setPixelInFileRow(row, x, 1);  // 1 is black
  }
  // The file ends in the middle of its 101st row, which lands in row 99.
  bitmap.truncate(pixelsAt + 320 * 100 + 160);
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // File rows 0 to 99 land in y 199 to 100. File row 100 lands in y 99, where only its first
      // 160 pixels exist.
      const bool fromFile = y >= 100 || (y == 99 && x < 160);
      ASSERT_EQ(pixel(program::pictureLayer, x, y), fromFile ? 0 : 15) << x << ", " << y;
    }
  }
  // Unlike the failing runs, a finished load leaves the file open, even when the data ran out
  // early.
  EXPECT_TRUE(state().pictureFile.isOpen());
}

TEST_F(LoadPicture, reads_the_missing_part_of_a_cut_palette_as_black) {
  Bitmap bitmap;
  for (int i = 0; i < 256; ++i) bitmap.setColour(i, white);
  // Entry 10 keeps its blue and green (63 + 63 = 126, ink) but loses its red.
  bitmap.truncate(paletteAt + 4 * 10 + 2);
  useFile(bitmap.bytes());
  ASSERT_TRUE(load());
  // Entries 0 to 9 are complete and entry 10 still reaches the ink limit with two channels; from
  // 11 on nothing was read.
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(state().inkOf[i], i <= 10 ? 15 : 0) << i;
  // Every pixel lies behind the end: index 0, which is white.
  EXPECT_EQ(inkPixelsOnPictureLayer(), 64000);
}

TEST_F(LoadPicture, loads_a_file_of_two_bytes_as_all_paper) {
  // Two bytes are the shortest file that loads. Palette and pixels are both absent, so each entry
  // counts as black and the layer stays empty.
  useFile("BM");
  ASSERT_TRUE(load());
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(state().inkOf[i], 0) << i;
  EXPECT_EQ(inkPixelsOnPictureLayer(), 0);
  EXPECT_TRUE(gfxIsInitialised());
}

TEST_F(LoadPicture, ends_the_run_with_file_does_not_exist_for_a_file_shorter_than_two_bytes) {
  const std::string shortFiles[] = {"", "B"};
  for (const auto& bytes : shortFiles) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    host.startupText.clear();
    // The first failing load shuts the graphics down, so the second round has to start them again
    // before it can run the loader.
    if (!gfxIsInitialised()) {
      ASSERT_EQ(gfxInit(3, 0, 0), 0);
      gfxInitVga();
    }
    useFile(bytes);
    EXPECT_FALSE(load());
    expectTheMissingFileEnding();
  }
}

TEST_F(LoadPicture, ends_the_run_with_file_does_not_exist_for_a_missing_file) {
  // The directory exists and just the file is absent, which sets this case apart from the missing
  // directory further down.
  state().fileName = (scratch.path() / "missing.bmp").string();
  EXPECT_FALSE(load());
  expectTheMissingFileEnding();
}

TEST_F(LoadPicture, takes_a_fifo_that_has_no_length_for_a_missing_file) {
  const std::filesystem::path fifo = scratch.path() / "pipe.bmp";
  // Nothing opens the other end of the pipe, so a loader that waited for a writer would hang this
  // test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  state().fileName = fifo.string();
  EXPECT_FALSE(load());
  expectTheMissingFileEnding();
}

TEST_F(LoadPicture, reports_path_not_found_for_a_missing_directory) {
  state().fileName = (scratch.path() / "nowhere" / "picture.bmp").string();
  EXPECT_FALSE(load());
  EXPECT_FALSE(gfxIsInitialised());
  EXPECT_TRUE(textScreenShows("Path not found in module MOSAIKO  at address "));
  // This error goes to the text screen, whereas the missing file is reported through the start-up
  // text, which must stay empty here.
  EXPECT_TRUE(host.startupText.empty());
}

TEST_F(LoadPicture, reports_an_access_error_for_a_directory) {
  state().fileName = scratch.path().string();
  EXPECT_FALSE(load());
  EXPECT_FALSE(gfxIsInitialised());
  EXPECT_TRUE(textScreenShows("Path/File access error in module MOSAIKO  at address "));
}

TEST_F(LoadPicture, leaves_the_file_as_it_was) {
  Bitmap bitmap;
  bitmap.setColour(3, white);
  bitmap.setPixelInFileRow(0, 0, 3);
  useFile(bitmap.bytes());
  // The time is taken after the file is written and before the load, so a rewrite with identical
  // bytes could still be noticed.
  const auto before = std::filesystem::last_write_time(state().fileName);
  ASSERT_TRUE(load());
  std::ifstream in(state().fileName, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bitmap.bytes());
  EXPECT_EQ(std::filesystem::last_write_time(state().fileName), before);
}

// One DOS error can need two wordings: a bad name or a missing path is named as such on opening
// but becomes an access error on reading.
struct MessageCase {
  pc::DosError error;
  const char* whenOpening;
  const char* whenReading;
};

TEST(FileErrorMessages, name_the_dos_error_of_the_picture_file) {
  const MessageCase cases[] = {
      {pc::DosError::badFileName, "Bad file name", "Path/File access error"},
      {pc::DosError::pathNotFound, "Path not found", "Path/File access error"},
      {pc::DosError::permissionDenied, "Permission denied", "Permission denied"},
      {pc::DosError::accessError, "Path/File access error", "Path/File access error"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(program::openErrorMessage(c.error), c.whenOpening);
    EXPECT_EQ(program::readErrorMessage(c.error), c.whenReading);
  }
}

}  // namespace
