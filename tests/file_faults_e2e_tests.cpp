// Whole runs of the real binary through the headless host on picture files that are not
// what the program expects: names it cannot open, files it may not read, things that are
// not files, files cut short and bitmaps of other layouts. Every run ends with exit status
// 0 and the result the loader's rules give, and leaves the file as it was.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/bitmap_files.h"
#include "support/capture_files.h"
#include "support/dialogue_screen.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> wholeRunCaptures = {"001.png", "001.txt", "002.png", "003.png",
                                                   "004.png", "005.png", "005.txt"};
// The console, the 320x200 screen as text mode replaced it, the report at its key wait and
// the text screen as the end step replaced it.
const std::vector<std::string> fatalReportCaptures = {"001.png", "001.txt", "002.png", "003.png",
                                                      "003.txt", "004.png", "004.txt"};
// The console, the last probe as text mode replaced it, and the blank text screen as the
// end step replaced it: no key wait came, and the closing message went to the terminal.
const std::vector<std::string> missingFileCaptures = {"001.png", "001.txt", "002.png", "003.png", "003.txt"};

support::RunRequest requestFor(const support::TempDir& dir, const std::string& reply,
                               const std::string& keysAfter = "ab") {
  support::RunRequest request;
  request.arguments = {"--headless", "--capture", (dir / "capture").string()};
  request.input = reply + "\n8\n" + keysAfter;
  request.workingDirectory = dir.path();
  request.timeLimit = std::chrono::seconds(60);
  return request;
}

support::RunResult runOn(const support::TempDir& dir, const std::string& reply,
                         const std::string& keysAfter = "ab") {
  return support::runMosaiko(requestFor(dir, reply, keysAfter));
}

// What a file is, to tell that a run left it alone.
struct FileState {
  fs::file_type type = fs::file_type::none;
  fs::perms permissions = fs::perms::none;
  std::string contents;
  fs::file_time_type modified;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& file) {
  FileState state;
  const fs::file_status status = fs::symlink_status(file);
  state.type = status.type();
  state.permissions = status.permissions();
  if (state.type == fs::file_type::regular) state.contents = support::readFile(file).value_or("?");
  std::error_code ignored;
  state.modified = fs::last_write_time(file, ignored);
  return state;
}

using support::screenRows;

// The fatal error report on the 80x25 text screen that the kit's shut-down left: a new
// line, the message line, a new line and the prompt for a key. The report names the place
// where the picture file is opened.
std::vector<std::string> openFailureReport(const std::string& message) {
  return {"", message + " in module MOSAIKO  at address 0003:0002", "", "Hit any key to return to system"};
}

void expectTwoTone(const support::TempDir& dir, const std::string& fileBytes, const std::string& what) {
  const auto screen = support::readPng(dir / "capture" / "002.png");
  ASSERT_TRUE(screen) << what << ": 002.png is missing";
  const support::ScreenDifference difference = support::compareScreen(*screen, support::twoToneOf(fileBytes));
  EXPECT_EQ(difference.differing, 0) << what << ": " << difference.first;
}

// A whole run on `fileBytes` stored as `name` and typed as `reply`: it converts the
// picture, shows the two-tone picture the fixed-offset reading gives, and leaves the file.
void expectNormalRun(const std::string& fileBytes, const std::string& name, const std::string& reply,
                     const std::string& what) {
  support::TempDir dir;
  support::writeBytes(dir / name, fileBytes);
  const FileState before = stateOf(dir / name);
  const auto run = runOn(dir, reply);
  EXPECT_EQ(run.exitStatus, 0) << what;
  EXPECT_FALSE(run.timedOut) << what;
  EXPECT_EQ(run.standardOutput, "") << what;
  EXPECT_EQ(run.standardError, "") << what;
  EXPECT_EQ(support::captureFiles(dir / "capture"), wholeRunCaptures) << what;
  expectTwoTone(dir, fileBytes, what);
  EXPECT_TRUE(stateOf(dir / name) == before) << what << ": the file was changed";
}

std::string sampleBytes(const char* name) {
  const auto bytes = support::readFile(std::string(MOSAIKO_SAMPLES_DIR) + "/" + name + ".bmp");
  EXPECT_TRUE(bytes) << name;
  return bytes.value_or("");
}

// A picture of every palette index, with a palette whose brightness climbs with the index,
// so that about half the entries are ink and the picture is not one tone.
std::string greyRampBitmap() {
  support::BitmapPalette palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    palette[i] = {level, static_cast<std::uint8_t>(255 - level / 2), level, 0};
  }
  std::vector<std::uint8_t> indices(support::pictureBytes);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = static_cast<std::uint8_t>((i % 320 + 3 * (i / 320)) % 256);
  }
  return support::Bitmap(palette, indices).bytes();
}

// ---------------------------------------------------------------------------------------

TEST(FileFault, reports_a_name_it_cannot_open_in_text_mode_and_touches_nothing) {
  struct Case {
    const char* what;
    std::string reply;
    const char* message;
  };
  const Case cases[] = {
      {"a directory", "dir.bmp", "Path/File access error"},
      {"a name under a missing directory", "nodir/pic", "Path not found"},
      {"a name under a plain file", "plain.bmp/pic", "Path not found"},
      // 255 characters typed, 259 with ".bmp": longer than a name may be.
      {"a name of 259 characters", std::string(255, 'a'), "Bad file name"},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    fs::create_directory(dir / "dir.bmp");
    support::writeBytes(dir / "plain.bmp", greyRampBitmap());
    const FileState directoryBefore = stateOf(dir / "dir.bmp");
    const FileState plainBefore = stateOf(dir / "plain.bmp");
    const auto run = runOn(dir, c.reply, "k");
    EXPECT_EQ(run.exitStatus, 0) << c.what;
    EXPECT_FALSE(run.timedOut) << c.what;
    EXPECT_EQ(run.standardOutput, "") << c.what;  // no closing message
    EXPECT_EQ(run.standardError, "") << c.what;
    ASSERT_EQ(support::captureFiles(dir / "capture"), fatalReportCaptures) << c.what;
    EXPECT_EQ(screenRows(dir / "capture" / "003.txt"), openFailureReport(c.message)) << c.what;
    EXPECT_TRUE(stateOf(dir / "dir.bmp") == directoryBefore) << c.what;
    EXPECT_TRUE(fs::is_empty(dir / "dir.bmp")) << c.what;
    EXPECT_TRUE(stateOf(dir / "plain.bmp") == plainBefore) << c.what;
  }
}

TEST(FileFault, reports_a_file_it_may_not_read_as_an_access_error) {
  support::TempDir dir;
  // The run may have to be someone else's: let everyone in, and the capture be written.
  fs::permissions(dir.path(), fs::perms::all);
  support::writeBytes(dir / "secret.bmp", greyRampBitmap());
  fs::permissions(dir / "secret.bmp", fs::perms::owner_write);
  const FileState before = stateOf(dir / "secret.bmp");
  support::RunRequest request = requestFor(dir, "secret", "k");
  // The checkout may lie where only its owner gets in (a home of mode 700): the other user
  // runs a copy of the binary from the temporary folder.
  fs::create_directory(dir / "bin");
  fs::copy_file(MOSAIKO_BINARY, dir / "bin" / "mosaiko");
  fs::permissions(dir / "bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "bin" / "mosaiko", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
  request.binary = dir / "bin" / "mosaiko";

  int status = 0;
  std::string outcome;
  if (geteuid() != 0) {
    const auto run = support::runMosaiko(request);
    status = run.exitStatus;
    outcome = run.standardOutput;
  } else {
    // Root reads anything: run as nobody, in a child that gives up its privileges for good.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      const auto run = support::runMosaiko(request);
      const std::string report =
          std::to_string(run.exitStatus) + (run.timedOut ? " timed out" : "") + "\n" + run.standardOutput;
      const ssize_t written = write(channel[1], report.data(), report.size());
      _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      report.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int childStatus = 0;
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(childStatus));
    if (WEXITSTATUS(childStatus) == 3) GTEST_SKIP() << "cannot run as user 65534 (nobody) here";
    ASSERT_EQ(WEXITSTATUS(childStatus), 0);
    const std::size_t endOfStatus = report.find('\n');
    ASSERT_NE(endOfStatus, std::string::npos);
    ASSERT_EQ(report.substr(0, endOfStatus).find("timed out"), std::string::npos);
    status = std::stoi(report.substr(0, endOfStatus));
    outcome = report.substr(endOfStatus + 1);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(outcome, "");
  ASSERT_EQ(support::captureFiles(dir / "capture"), fatalReportCaptures);
  EXPECT_EQ(screenRows(dir / "capture" / "003.txt"), openFailureReport("Path/File access error"));
  EXPECT_TRUE(stateOf(dir / "secret.bmp") == before);
}

TEST(FileFault, opens_a_name_of_exactly_255_characters) {
  const std::string name = std::string(251, 'b') + ".bmp";
  expectNormalRun(greyRampBitmap(), name, name, "a name of 255 characters");
}

TEST(FileFault, opens_a_name_typed_with_a_letter_outside_ascii) {
  // The reply is typed as UTF-8, held as code page 437 (é is 130) and opened as UTF-8.
  expectNormalRun(greyRampBitmap(), "caf\xc3\xa9.bmp", "caf\xc3\xa9", "café.bmp");
}

TEST(FileFault, takes_a_fifo_or_a_device_for_a_missing_file_without_waiting_on_it) {
  struct Case {
    const char* what;
    const char* reply;
  };
  const Case cases[] = {
      {"a fifo nobody writes to", "pipe"},
      {"/dev/null", "null"},
      {"/dev/zero", "zero"},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.bmp").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "null.bmp");
    fs::create_symlink("/dev/zero", dir / "zero.bmp");
    const FileState fifoBefore = stateOf(dir / "pipe.bmp");
    const auto run = runOn(dir, c.reply);
    EXPECT_FALSE(run.timedOut) << c.what;
    EXPECT_EQ(run.exitStatus, 0) << c.what;
    EXPECT_EQ(run.standardOutput, "File does not exist\n") << c.what;
    EXPECT_EQ(support::captureFiles(dir / "capture"), missingFileCaptures) << c.what;
    EXPECT_EQ(screenRows(dir / "capture" / "003.txt"), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(stateOf(dir / "pipe.bmp") == fifoBefore) << c.what;
    EXPECT_EQ(fs::read_symlink(dir / "null.bmp"), "/dev/null") << c.what;
  }
}

TEST(FileFault, ends_with_file_does_not_exist_for_a_file_of_fewer_than_2_bytes) {
  const std::string sample = sampleBytes("wizard");
  for (std::size_t length : {0u, 1u}) {
    support::TempDir dir;
    support::writeBytes(dir / "short.bmp", sample.substr(0, length));
    const FileState before = stateOf(dir / "short.bmp");
    const auto run = runOn(dir, "short");
    EXPECT_EQ(run.exitStatus, 0) << length;
    EXPECT_EQ(run.standardOutput, "File does not exist\n") << length;
    EXPECT_EQ(support::captureFiles(dir / "capture"), missingFileCaptures) << length;
    EXPECT_EQ(screenRows(dir / "capture" / "003.txt"), std::vector<std::string>{}) << length;
    EXPECT_TRUE(stateOf(dir / "short.bmp") == before) << length;
  }
}

TEST(FileFault, reads_a_file_cut_short_as_if_zeros_followed) {
  // Palette entry 0 is the darkest ink grey, 124 each (31 + 31 + 31 = 93), so that the pixels
  // past the end, index 0, show up as ink, while the same entry without its red (62) is paper.
  std::string made = greyRampBitmap();
  made[54] = made[55] = made[56] = static_cast<char>(124);
  const std::string wizard = sampleBytes("wizard");
  ASSERT_EQ(wizard.size(), 65078u);
  struct Case {
    const char* what;
    const std::string* bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"the signature alone: all paper", &made, 2},
      {"the header alone", &made, 54},
      {"the first entry without its red", &made, 56},
      {"the first entry but its reserved byte", &made, 57},
      {"the palette alone: every pixel index 0", &made, 1078},
      {"the end 100 bytes into the sixth row", &made, 1078 + 320 * 5 + 100},
      {"all but the last pixel", &made, 65077},
      {"a sample's palette alone", &wizard, 1078},
      {"a sample but its last pixel", &wizard, 65077},
  };
  for (const Case& c : cases) {
    expectNormalRun(c.bytes->substr(0, c.length), "cut.bmp", "cut",
                    std::string(c.what) + " (" + std::to_string(c.length) + " bytes)");
  }
}

TEST(FileFault, reads_bitmaps_of_other_layouts_by_the_same_fixed_offsets) {
  // 24 bits a pixel: the pixels begin at 54, so the palette is made of pixel bytes.
  std::string deep(54 + 320 * 200 * 3, '\0');
  deep[0] = 'B';
  deep[1] = 'M';
  support::putLe32(deep, 2, static_cast<std::uint32_t>(deep.size()));
  support::putLe32(deep, 10, 54);
  support::putLe32(deep, 14, 40);
  support::putLe32(deep, 18, 320);
  support::putLe32(deep, 22, 200);
  support::putLe16(deep, 26, 1);
  support::putLe16(deep, 28, 24);
  for (std::size_t i = 54; i < deep.size(); ++i) {
    const std::size_t pixel = (i - 54) / 3;
    deep[i] = static_cast<char>((i - 54) % 3 == 0   ? pixel % 320
                                : (i - 54) % 3 == 1 ? 255 - pixel / 320
                                                    : pixel * 7);
  }
  // 640 pixels wide, 8 bits: each row of the file fills two rows of the picture.
  std::string wide = greyRampBitmap().substr(0, 1078);
  support::putLe32(wide, 18, 640);
  wide.resize(1078 + 640 * 200);
  for (std::size_t i = 1078; i < wide.size(); ++i) {
    const std::size_t x = (i - 1078) % 640;
    wide[i] = static_cast<char>(x < 320 ? x % 256 : 255 - (i - 1078) / 640);
  }
  // Rows stored top-down (negative height): drawn upside down.
  std::string topDown = greyRampBitmap();
  support::putLe32(topDown, 22, static_cast<std::uint32_t>(-200));
  // A megabyte of noise, header and all.
  std::mt19937 noise(20240607);
  std::string random(1 << 20, '\0');
  for (char& byte : random) byte = static_cast<char>(noise() & 0xFF);

  struct Case {
    const char* what;
    const std::string* bytes;
  };
  const Case cases[] = {
      {"24 bits a pixel", &deep},
      {"640 pixels wide", &wide},
      {"stored top-down", &topDown},
      {"a megabyte of noise", &random},
  };
  for (const Case& c : cases) expectNormalRun(*c.bytes, "other.bmp", "other", c.what);
}

TEST(FileFault, draws_each_row_of_a_640_wide_bitmap_into_two_picture_rows) {
  // The fixed-offset reading of a 640-wide file, checked by hand on one row: the file's
  // first row is 640 bytes, its left half lands in row 199 and its right half in row 198.
  support::Bitmap bitmap;
  bitmap.setColour(7, {255, 255, 255, 0});
  std::string wide = bitmap.bytes();
  wide.resize(1078 + 640 * 200, '\0');
  for (std::size_t x = 0; x < 640; ++x) wide[1078 + x] = static_cast<char>(x == 5 || x == 326 ? 7 : 0);
  const std::vector<std::uint8_t> twoTone = support::twoToneOf(wide);
  std::vector<std::uint8_t> expected(support::pictureBytes, support::paper);
  expected[199 * 320 + 5] = support::ink;
  expected[198 * 320 + 6] = support::ink;
  ASSERT_EQ(twoTone, expected);
  expectNormalRun(wide, "wide.bmp", "wide", "a 640-wide file with two ink pixels");
}

}  // namespace
