// mosaiko-picture on files of each format it reads, made here with the same libraries:
// the BMP each gives, the EXIF orientation, and its answers to files it cannot use.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using support::Rgba;

// Runs the mosaiko-picture command as a child process on pictures written into a temporary folder,
// and checks its exit status, its error text and the BMP it leaves. Most tests start from
// quarters(), four plain colours whose place in the output is known, so a wrong turn, flip or
// palette index shows up. Lossless formats are compared byte for byte with quartersBmp(), while
// JPEGs are sampled through colourAt() and near(). The failure tests check the exact message and,
// where it matters, what became of the output file.
struct CommandRun {
  // Stays -1 when the child gives no end within the time limit, which matches none of the statuses
  // the tests expect.
  int exitStatus = -1;
  std::string errors;
};

// The child works in `folder`, so tests pass bare file names, and the messages they compare hold
// those names without a path.
CommandRun runCommand(const std::vector<std::string>& arguments, const fs::path& folder) {
  const fs::path errors = folder / "errors.txt";
  support::ChildProcess child({MOSAIKO_PICTURE_BINARY, arguments, {}, folder, std::nullopt, errors});
  const auto end = child.waitFor(std::chrono::seconds(60));
  CommandRun run;
  if (end) run.exitStatus = end->exitStatus;
  // An error file that cannot be read counts as no errors.
  run.errors = support::readFile(errors).value_or("");
  return run;
}

// A file that cannot be read gives an empty vector, so check the size before indexing into the
// result.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  const std::string text = support::readFile(file).value_or("");
  return {text.begin(), text.end()};
}

constexpr std::array<std::uint8_t, 3> red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255},
                                      white = {255, 255, 255};
// Their entries in the palette: 42 r + 6 g + b, of 6, 7 and 6 levels.
constexpr std::uint8_t redIndex = 210, greenIndex = 36, blueIndex = 5, whiteIndex = 251;

// 320x240 in four quarters, red and green above, blue and white below: fitted into the box
// at 640x480, each output pixel covers 1 x 1.2 of its pixels, and the quarters' edges fall
// on output pixels' edges (column 160, row 100), so no colour mixes and nothing dithers.
Rgba quarters(int width = 320, int height = 240) {
  Rgba picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, below = y >= height / 2;
      const auto& c = below ? (right ? white : blue) : (right ? green : red);
      picture.set(x, y, c[0], c[1], c[2]);
    }
  }
  return picture;
}

// The BMP of the quarters, written out byte by byte as the program reads it.
std::vector<std::uint8_t> quartersBmp() {
  // Numbers are stored low byte first: 0x36, 0xfe is 65078, the file's size, made of 14 + 40
  // header bytes, 1024 of palette and 64000 of pixels. 0x36, 4 is 1078, where the pixels start,
  // and 0x40, 1 is the width of 320.
  std::vector<std::uint8_t> bytes = {
      'B', 'M', 0x36, 0xfe, 0,    0,    0, 0, 0,    0,    0x36, 4, 0,    0,           // file header
      40,  0,   0,    0,    0x40, 1,    0, 0, 200,  0,    0,    0, 1,    0,    8, 0,  // info header
      0,   0,   0,    0,    0,    0xfa, 0, 0, 0x13, 0x0b, 0,    0, 0x13, 0x0b, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  const std::array<int, 6> sixLevels = {0, 51, 102, 153, 204, 255};
  const std::array<int, 7> sevenLevels = {0, 43, 85, 128, 170, 213, 255};
  for (int i = 0; i < 256; ++i) {
    // 6 x 7 x 6 levels fill 252 entries; the last four stay black.
    const bool used = i < 252;
    // Each entry is blue, green, red and a zero. Blue changes fastest and red slowest: entry 210
    // has 210 % 6 = 0 for blue, 35 % 7 = 0 for green and 210 / 42 = 5 for red, so it is pure red.
    bytes.push_back(static_cast<std::uint8_t>(used ? sixLevels[i % 6] : 0));
    bytes.push_back(static_cast<std::uint8_t>(used ? sevenLevels[i / 6 % 7] : 0));
    bytes.push_back(static_cast<std::uint8_t>(used ? sixLevels[i / 42] : 0));
    bytes.push_back(0);
  }
  for (int fileRow = 0; fileRow < 200; ++fileRow) {
    const bool below = fileRow < 100;  // the bottom row comes first
    for (int x = 0; x < 320; ++x) {
      const bool right = x >= 160;
      bytes.push_back(below ? (right ? whiteIndex : blueIndex) : (right ? greenIndex : redIndex));
    }
  }
  return bytes;
}

TEST(PictureCommand, makes_the_same_bmp_of_a_png_a_gif_and_a_lossless_webp) {
  support::TempDir folder;
  const Rgba picture = quarters();
  support::writePng(folder / "quarters.png", picture);
  support::writeGif(folder / "quarters.gif", picture);
  support::writeLosslessWebp(folder / "quarters.webp", picture);
  const std::vector<std::uint8_t> expected = quartersBmp();
  ASSERT_EQ(expected.size(), 65078u);
  for (const char* name : {"quarters.png", "quarters.gif", "quarters.webp"}) {
    const CommandRun run = runCommand({name, "out.bmp"}, folder.path());
    ASSERT_EQ(run.exitStatus, 0) << name << ": " << run.errors;
    EXPECT_EQ(run.errors, "") << name;
    // Compared inside EXPECT_TRUE, so a mismatch prints the name and not 65078 bytes.
    EXPECT_TRUE(bytesOf(folder / "out.bmp") == expected) << name;
  }
}

TEST(PictureCommand, shows_a_gif_s_transparent_colour_as_black) {
  support::TempDir folder;
  Rgba picture = quarters();
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) picture.set(x, y, 0, 0, 0, 0);  // the red quarter
  support::writeGif(folder / "clear.gif", picture);
  ASSERT_EQ(runCommand({"clear.gif", "out.bmp"}, folder.path()).exitStatus, 0);
  const auto bytes = bytesOf(folder / "out.bmp");
  ASSERT_EQ(bytes.size(), 65078u);
  EXPECT_EQ(bytes[1078 + 150 * 320 + 10], 0);  // file row 150 is picture row 49
  // Column 200 of the same row lies in the green quarter, which must keep its colour beside the
  // transparent one.
  EXPECT_EQ(bytes[1078 + 150 * 320 + 200], greenIndex);
}

// The palette colour of picture pixel (x, y) of a BMP the command made.
std::array<int, 3> colourAt(const std::vector<std::uint8_t>& bmp, int x, int y) {
  // Rows are stored bottom up, so picture row 50 is file row 149. Nothing is checked against the
  // size: `bmp` must hold the whole file, and x and y must lie within 320x200.
  const std::uint8_t index = bmp[1078 + static_cast<std::size_t>(199 - y) * 320 + x];
  const std::uint8_t* entry = &bmp[54 + 4 * index];
  // The entry holds blue first; it is turned round to red, green, blue.
  return {entry[2], entry[1], entry[0]};
}

// The palette's levels lie at most 51 apart, so a channel one level off still passes (204 for
// 255), while two levels off fails (153 for 255).
bool near(std::array<int, 3> colour, std::array<std::uint8_t, 3> expected) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(colour[c] - expected[c]) > 60) return false;
  }
  return true;
}

// The stored form of `upright` that the orientation turns back into it.
Rgba storedFor(const Rgba& upright, int orientation) {
  // Orientations 5 to 8 exchange the sides: an upright 320x240 picture is stored as 240x320.
  const bool swaps = orientation >= 5;
  Rgba stored(swaps ? upright.height : upright.width, swaps ? upright.width : upright.height);
  for (int y = 0; y < stored.height; ++y) {
    for (int x = 0; x < stored.width; ++x) {
      // x and y walk the stored picture, and ux and uy name the upright pixel that belongs there.
      // For orientation 6 and a 240x320 stored picture, stored (0, 0) has bottom = 319 and so
      // takes upright (319, 0), the top right corner, which is green in the quarters.
      const int right = stored.width - 1 - x, bottom = stored.height - 1 - y;
      int ux = x, uy = y;
      switch (orientation) {
        case 2: ux = right; break;
        case 3: ux = right, uy = bottom; break;
        case 4: uy = bottom; break;
        case 5: ux = y, uy = x; break;
        case 6: ux = bottom, uy = x; break;
        case 7: ux = bottom, uy = right; break;
        case 8: ux = y, uy = right; break;
        default: break;
      }
      // The const_cast only gives access to at(); the pixel is read and never written.
      const std::uint8_t* p = const_cast<Rgba&>(upright).at(ux, uy);
      stored.set(x, y, p[0], p[1], p[2], p[3]);
    }
  }
  return stored;
}

TEST(PictureCommand, stands_a_jpeg_upright_by_its_exif_orientation) {
  support::TempDir folder;
  const Rgba upright = quarters();
  // The four orientations that are plain turns, without a mirror image.
  for (const int orientation : {1, 3, 6, 8}) {
    const std::string name = "turned-" + std::to_string(orientation) + ".jpg";
    support::writeJpeg(folder / name, storedFor(upright, orientation), orientation);
    const CommandRun run = runCommand({name, "out.bmp"}, folder.path());
    ASSERT_EQ(run.exitStatus, 0) << name << ": " << run.errors;
    const auto bmp = bytesOf(folder / "out.bmp");
    ASSERT_EQ(bmp.size(), 65078u) << name;
    // Well inside each quarter, where the JPEG's blur at the edges does not reach.
    EXPECT_TRUE(near(colourAt(bmp, 80, 50), red)) << name;
    EXPECT_TRUE(near(colourAt(bmp, 240, 50), green)) << name;
    EXPECT_TRUE(near(colourAt(bmp, 80, 150), blue)) << name;
    EXPECT_TRUE(near(colourAt(bmp, 240, 150), white)) << name;
  }
}

TEST(PictureCommand, reads_a_picture_far_larger_than_the_box_scaled_while_it_decodes) {
  support::TempDir folder;
  // 5120x3840 is 19.7 megapixels, eight times the box: libjpeg decodes it at 1/4, 1280x960.
  support::writeJpeg(folder / "large.jpg", quarters(5120, 3840), 0, 90);
  // The sides keep the 4:3 shape of the small quarters, so the same sample points fall in the same
  // quarters.
  support::writePng(folder / "large.png", quarters(5120, 3840));
  for (const char* name : {"large.jpg", "large.png"}) {
    const CommandRun run = runCommand({name, "out.bmp"}, folder.path());
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const auto bmp = bytesOf(folder / "out.bmp");
    EXPECT_TRUE(near(colourAt(bmp, 80, 50), red)) << name;
    EXPECT_TRUE(near(colourAt(bmp, 240, 150), white)) << name;
  }
}

TEST(PictureCommand, says_a_file_ends_too_soon_and_leaves_the_old_output_as_it_was) {
  support::TempDir folder;
  const Rgba picture = quarters();
  support::writePng(folder / "whole.png", picture);
  support::writeJpeg(folder / "whole.jpg", picture, 0);
  support::writeGif(folder / "whole.gif", picture);
  support::writeLosslessWebp(folder / "whole.webp", picture);
  for (const char* format : {"png", "jpg", "gif", "webp"}) {
    const auto whole = bytesOf(folder / (std::string("whole.") + format));
    const std::string cut = std::string("cut.") + format;
    // The stream is a temporary, closed at the end of the statement, so the cut file is complete
    // on disk before the command runs.
    std::ofstream(folder / cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() / 2));
    // Written afresh for each format, so that each failing run is shown to leave an existing
    // output alone.
    std::ofstream(folder / "out.bmp") << "older";
    const CommandRun run = runCommand({cut, "out.bmp"}, folder.path());
    EXPECT_EQ(run.exitStatus, 1) << format;
    EXPECT_EQ(run.errors, "mosaiko-picture: " + cut + ": the file ends before the picture does\n") << format;
    EXPECT_EQ(support::readFile(folder / "out.bmp"), "older") << format;
  }
}

TEST(PictureCommand, refuses_a_picture_over_100_megapixels_before_reading_it) {
  support::TempDir folder;
  // 20000 x 20000 is 400 megapixels, four times the limit. The message must name the size, not a
  // file that ends too soon, so the size has to be judged from the header alone.
  support::writePngHeaderOnly(folder / "bomb.png", 20000, 20000);
  const CommandRun run = runCommand({"bomb.png", "out.bmp"}, folder.path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors,
            "mosaiko-picture: bomb.png: the picture is 20000x20000 pixels, over the 100 megapixels a picture "
            "may have\n");
  EXPECT_FALSE(fs::exists(folder / "out.bmp"));
}

TEST(PictureCommand, names_what_it_cannot_read) {
  support::TempDir folder;
  std::ofstream(folder / "notes.txt") << "not a picture at all";
  std::ofstream(folder / "drawing.svg") << "<?xml version=\"1.0\"?>\n<svg width=\"10\" height=\"10\"/>";
  // Opening the stream is enough to create the file with no bytes in it.
  std::ofstream(folder / "empty.png");
  struct Case {
    const char* name;
    const char* message;
  };
  // missing.png is never created, so its message is the system's own text for a file that does not
  // exist.
  for (const Case& c :
       {Case{"notes.txt", "not a PNG, JPEG, GIF or WebP picture"},
        Case{"drawing.svg", "an SVG drawing, which this command does not draw: save it as a PNG first"},
        Case{"empty.png", "the file is empty"}, Case{"missing.png", "No such file or directory"}}) {
    const CommandRun run = runCommand({c.name, "out.bmp"}, folder.path());
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.errors, std::string("mosaiko-picture: ") + c.name + ": " + c.message + "\n");
  }
}

TEST(PictureCommand, answers_wrong_usage_with_its_usage_and_status_2) {
  support::TempDir folder;
  // None, one and three arguments are wrong in number; the last case has the right number but an
  // empty picture name. Status 2 keeps these apart from the 1 given for a picture that cannot be
  // used.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"one.png"}, {"one.png", "two.bmp", "three"}, {"", "out.bmp"}}) {
    const CommandRun run = runCommand(arguments, folder.path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.errors, "usage: mosaiko-picture PICTURE OUTPUT.bmp\n");
  }
}

}  // namespace
