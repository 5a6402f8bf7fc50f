/*
 * Checks the files that snapshots of a PC leave in a capture directory. The tests set a mode, draw
 * on the screen or the text grid, take snapshots and then read the pictures and texts back,
 * comparing pixels, bytes and file names. Numbering runs through all of them: a snapshot takes one
 * number for its picture and text together, and keeps it even when writing fails. The fault cases
 * change limits or mounts of the running system, which their fixture must undo after each case.
 */
#include "hosts/common/capture.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include <optional>
#include <string>
#include <vector>

#include "pc/fonts.h"
#include "pc/machine.h"
#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

// A PC of its own, watched by nobody, so that every mode can be set.
struct CaptureTest : ::testing::Test {
  pc::Machine machine;
  support::TempDir temp;
  // Built from temp, so it must be declared after it. The fixture does not create this directory.
  std::filesystem::path dir = temp / "shots";
};

TEST_F(CaptureTest, numbers_the_snapshots_from_001_in_the_order_taken) {
  hosts::Capture capture(dir);
  machine.setMode(pc::VideoMode::mode13h);
  capture.snapshot(machine);
  capture.snapshot(machine);
  machine.setMode(pc::VideoMode::console);
  capture.snapshot(machine);

  EXPECT_EQ(support::captureFiles(dir),
            (std::vector<std::string>{"001.png", "002.png", "003.png", "003.txt"}));
  // Counts snapshots, not files: the console snapshot wrote two files under one number.
  EXPECT_EQ(capture.written(), 3);
}

TEST_F(CaptureTest, writes_nothing_for_the_start_up_text_mode) {
  hosts::Capture capture(dir);
  capture.snapshot(machine);
  EXPECT_TRUE(support::captureFiles(dir).empty());
  EXPECT_EQ(capture.written(), 0);

  // The next real snapshot still is the first.
  machine.setMode(pc::VideoMode::mode13h);
  capture.snapshot(machine);
  EXPECT_EQ(support::captureFiles(dir), (std::vector<std::string>{"001.png"}));
}

TEST_F(CaptureTest, creates_a_missing_directory_with_its_parents) {
  const std::filesystem::path nested = temp / "a" / "b";
  hosts::Capture capture(nested);
  machine.setMode(pc::VideoMode::mode13h);
  capture.snapshot(machine);
  EXPECT_TRUE(std::filesystem::exists(nested / "001.png"));
}

struct ModeSize {
  pc::VideoMode mode;
  int width;
  int height;
  bool hasText;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const ModeSize& c, std::ostream* out) { *out << c.width << "x" << c.height; }

// CaptureTest already derives from the test base class, so the parameter comes in through the
// interface alone.
class CaptureSizeTest : public CaptureTest, public ::testing::WithParamInterface<ModeSize> {};

TEST_P(CaptureSizeTest, writes_each_mode_at_its_pixel_size_and_text_only_for_text_screens) {
  const ModeSize expected = GetParam();
  hosts::Capture capture(dir);
  machine.setMode(expected.mode);
  capture.snapshot(machine);

  const std::optional<support::RgbImage> image = support::readPng(dir / "001.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, expected.width);
  EXPECT_EQ(image->height, expected.height);
  EXPECT_EQ(std::filesystem::exists(dir / "001.txt"), expected.hasText);
}

// Text sizes follow from cells of 8x16 pixels: 80 columns make 640, and 30 or 25 rows make 480 or
// 400.
INSTANTIATE_TEST_SUITE_P(Modes, CaptureSizeTest,
                         ::testing::Values(ModeSize{pc::VideoMode::mode13h, 320, 200, false},
                                           ModeSize{pc::VideoMode::console, 640, 480, true},
                                           ModeSize{pc::VideoMode::text3, 640, 400, true}));

TEST_F(CaptureTest, gives_each_mode_13h_pixel_the_palette_colour_of_its_screen_byte) {
  struct Dot {
    int x;
    int y;
    std::uint8_t colour;
  };
  // The corners and the direct neighbours of (0, 0) reveal swapped axes, a wrong row length or a
  // flipped picture.
  const std::vector<Dot> dots = {{0, 0, 15},    {1, 0, 4},    {0, 1, 40},
                                 {319, 0, 200}, {0, 199, 31}, {319, 199, 9}};
  machine.setMode(pc::VideoMode::mode13h);
  for (const Dot& dot : dots) machine.screen()[dot.y * 320 + dot.x] = dot.colour;
  // Past the 64,000 bytes of the picture: must not shift anything into view.
  machine.screen()[64000] = 15;

  hosts::Capture capture(dir);
  capture.snapshot(machine);
  const std::optional<support::RgbImage> image = support::readPng(dir / "001.png");
  ASSERT_TRUE(image);
  for (const Dot& dot : dots) {
    EXPECT_EQ(image->at(dot.x, dot.y), machine.palette()[dot.colour]) << dot.x << "," << dot.y;
  }
  // Pixels that were never drawn must show colour 0, one of them right beside a drawn one.
  EXPECT_EQ(image->at(2, 0), machine.palette()[0]);
  EXPECT_EQ(image->at(160, 100), machine.palette()[0]);
}

TEST_F(CaptureTest, writes_the_text_rows_in_utf8_without_trailing_blanks) {
  machine.setMode(pc::VideoMode::console);
  pc::TextGrid& grid = machine.text();
  grid.moveCursor(0, 0);
  grid.write("Caf\x82   ");  // 130 is e acute
  grid.moveCursor(1, 2);
  grid.write("a  b");
  grid.set(2, 0, '\0');  // code 0 shows as a blank, and a trailing one goes too
  grid.set(2, 1, 'x');
  grid.set(2, 2, '\0');
  grid.set(3, 79, '\xdb');  // full block in the last column
  grid.moveCursor(29, 0);
  grid.write("end");

  hosts::Capture capture(dir);
  capture.snapshot(machine);

  // The code 0 at the start of row 2 becomes a blank, while the one behind the x is dropped. Row 3
  // keeps its 79 blanks because the full block follows them.
  std::string expected = "Caf\u00e9\n  a  b\n x\n" + std::string(79, ' ') + "\u2588\n";
  // Rows 4 to 28 are empty but still get their line ends, so the file has one line for each of the
  // 30 rows.
  for (int row = 4; row < 29; ++row) expected += '\n';
  expected += "end\n";
  EXPECT_EQ(support::readFile(dir / "001.txt"), expected);
}

TEST_F(CaptureTest, draws_text_cells_from_the_console_font_in_colour_15_on_0_without_a_cursor) {
  machine.setMode(pc::VideoMode::text3);
  // The last cell of the 25x80 screen, so an error in the row or column arithmetic shows at the
  // picture's far corner.
  constexpr int row = 24;
  constexpr int column = 79;
  machine.text().set(row, column, 'A');
  machine.text().moveCursor(0, 0);  // a blank cell: the cursor must not show in it
  machine.text().setCursorShape(pc::CursorShape::block);

  hosts::Capture capture(dir);
  capture.snapshot(machine);
  const std::optional<support::RgbImage> image = support::readPng(dir / "001.png");
  ASSERT_TRUE(image);

  const pc::Rgb ink = machine.palette()[15];
  const pc::Rgb paper = machine.palette()[0];
  int inked = 0;
  for (int y = 0; y < 16; ++y) {
    // A glyph takes 16 bytes, one for each pixel line, with bit 0x80 leftmost.
    const std::uint8_t bits = pc::consoleFont8x16()[std::size_t{'A'} * 16 + static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      const bool set = (bits & (0x80 >> x)) != 0;
      inked += set;
      EXPECT_EQ(image->at(column * 8 + x, row * 16 + y), set ? ink : paper) << x << "," << y;
      EXPECT_EQ(image->at(x, y), paper) << "cursor cell " << x << "," << y;
    }
  }
  // Without this, a blank glyph would let the comparison pass with no ink drawn at all.
  EXPECT_GT(inked, 0);
}

// One encoder serves the run and does not encode an unchanged screen again: what it hands
// back must still be the screen of each capture.
TEST_F(CaptureTest, writes_an_unchanged_screen_again_and_a_changed_one_anew) {
  hosts::Capture capture(dir);
  machine.setMode(pc::VideoMode::mode13h);
  machine.screen()[0] = 4;
  capture.snapshot(machine);
  capture.snapshot(machine);
  // One byte differs from the screen before, the smallest change that must lead to a new picture.
  machine.screen()[1] = 4;
  capture.snapshot(machine);
  machine.setMode(pc::VideoMode::console);
  capture.snapshot(machine);
  machine.setMode(pc::VideoMode::mode13h);
  // Only this byte is set again. Picture 005 can equal 001 only if the change of mode has cleared
  // the byte beside it.
  machine.screen()[0] = 4;
  capture.snapshot(machine);

  EXPECT_EQ(support::readFile(dir / "001.png"), support::readFile(dir / "002.png"));
  EXPECT_EQ(support::readFile(dir / "001.png"), support::readFile(dir / "005.png"));
  const std::optional<support::RgbImage> changed = support::readPng(dir / "003.png");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->at(1, 0), machine.palette()[4]);
  const std::optional<support::RgbImage> text = support::readPng(dir / "004.png");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->width, 640);
}

// A capture that cannot be written says which file and why, leaves no half file and no
// temporary behind, and still takes its number: the next capture keeps its own.
struct CaptureFault {
  // Also names the generated test, so it has to be unique among the cases.
  const char* name;
  // Puts the obstacle in place; false if this machine cannot (the case is then skipped).
  bool (*arrange)(const std::filesystem::path& dir);
  pc::VideoMode mode;
  std::string failedFile;  // named in the message
  std::string reason;
  // Includes the obstacle itself: a folder called 001.png stays in the listing beside the later
  // 002.png.
  std::vector<std::string> filesAfter;  // after this capture and one of mode 13h behind it
};
void PrintTo(const CaptureFault& c, std::ostream* out) { *out << c.name; }

class CaptureFaultTest : public CaptureTest, public ::testing::WithParamInterface<CaptureFault> {
 protected:
  // Runs before the members are destroyed, so the small filesystem is unmounted before the
  // temporary directory goes. The size limit holds for the whole process and would otherwise hit
  // later tests. Both records are cleared because they are static and outlive the case.
  void TearDown() override {
    if (fileSizeLimit) setrlimit(RLIMIT_FSIZE, &*fileSizeLimit);
    fileSizeLimit.reset();
    if (mounted) umount(dir.c_str());
    mounted = false;
  }
  // Static because arrange is a plain function pointer and has no fixture object to store into.
  static inline std::optional<rlimit> fileSizeLimit;
  static inline bool mounted = false;

 public:
  // Noise does not compress: its capture is some 64 KB.
  static void drawNoise(pc::Machine& pc) {
    // A fixed seed draws the same noise on every run. The multiplication wraps at 32 bits, and
    // each pixel takes bits 16 to 23.
    std::uint32_t seed = 12345;
    for (int i = 0; i < pc::Machine::mode13hBytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      pc.screen()[i] = static_cast<std::uint8_t>(seed >> 16);
    }
  }
  static bool limitFileSize(const std::filesystem::path&) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // The old limit is kept before the change, for TearDown to put back.
    fileSizeLimit = limit;
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    // 16 KB is far below the noise picture's 64 KB, yet leaves room for the plain picture that
    // follows. Only the soft limit drops, so the process may raise it again.
    limit.rlim_cur = 16 * 1024;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  static bool mountSmallFilesystem(const std::filesystem::path& dir) {
    // Mounting needs privileges; without them the result is false and the case is skipped. The 8
    // KB cannot hold the noise picture.
    mounted = mount("mosaiko-test", dir.c_str(), "tmpfs", 0, "size=8k") == 0;
    return mounted;
  }
};

TEST_P(CaptureFaultTest, names_the_file_that_failed_and_why_and_keeps_the_numbering) {
  const CaptureFault fault = GetParam();
  // The directory must exist before the obstacle is arranged, as the mount point or as the parent
  // of the folder in the way.
  std::filesystem::create_directories(dir);
  if (!fault.arrange(dir)) GTEST_SKIP() << "cannot arrange " << fault.name << " here";
  hosts::Capture capture(dir);
  machine.setMode(fault.mode);
  // Only the picture cases need a large file; the text case fails at its folder whatever the
  // screen shows.
  if (fault.mode == pc::VideoMode::mode13h) drawNoise(machine);

  ::testing::internal::CaptureStderr();
  capture.snapshot(machine);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(message, "mosaiko: cannot write capture " + (dir / fault.failedFile).string() + ": " +
                         fault.reason + "\n");

  // Setting the mode again is meant to leave a plain screen, whose small picture fits within the
  // limits still in force.
  machine.setMode(pc::VideoMode::mode13h);
  ::testing::internal::CaptureStderr();
  capture.snapshot(machine);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(support::captureFiles(dir), fault.filesAfter);
  // The failed snapshot counts too, which is why the second one is 002.
  EXPECT_EQ(capture.written(), 2);
}

// Writing or renaming a file onto a directory fails with "Is a directory". The result is false if
// the folder could not be made, which skips the case.
bool folderInTheWay(const std::filesystem::path& target) { return std::filesystem::create_directory(target); }

// The reasons are the system's texts for EISDIR, EFBIG and ENOSPC. In the text case the picture
// 001.png is still written, since only its text meets the folder. The lambdas capture nothing, so
// they convert to the plain function pointer.
const CaptureFault captureFaults[] = {
    {"a_folder_in_the_way_of_the_picture",
     [](const auto& d) { return folderInTheWay(d / "001.png"); },
     pc::VideoMode::mode13h,
     "001.png",
     "Is a directory",
     {"001.png", "002.png"}},
    {"a_folder_in_the_way_of_the_text",
     [](const auto& d) { return folderInTheWay(d / "001.txt"); },
     pc::VideoMode::console,
     "001.txt",
     "Is a directory",
     {"001.png", "001.txt", "002.png"}},
    {"a_picture_over_the_file_size_limit",
     CaptureFaultTest::limitFileSize,
     pc::VideoMode::mode13h,
     "001.png",
     "File too large",
     {"002.png"}},
    {"a_full_filesystem",
     CaptureFaultTest::mountSmallFilesystem,
     pc::VideoMode::mode13h,
     "001.png",
     "No space left on device",
     {"002.png"}},
};
INSTANTIATE_TEST_SUITE_P(Faults, CaptureFaultTest, ::testing::ValuesIn(captureFaults), support::nameOfCase);

}  // namespace
