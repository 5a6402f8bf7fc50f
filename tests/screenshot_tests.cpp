/*
 * Checks where screenshots go, what they are called and what is written. screenshotFolder chooses
 * among the places it is handed, picturesDirFromUserDirs reads one of them from the text of a
 * user-dirs file, screenshotName makes the file name, and saveScreenshot writes the machine's
 * screen as a PNG under a free name. Files and folders are made in temporary folders, and the
 * places are passed in as values, so the results do not depend on the user's own environment.
 */
#include "hosts/common/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

struct ScreenshotFolder : ::testing::Test {
  // Must stay before home and current, which are built from it: members are initialized in the
  // order they are declared.
  support::TempDir temp;
  std::filesystem::path home = temp / "home";
  std::filesystem::path current = temp / "work";

  ScreenshotFolder() {
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(current);
  }

  // Fills in just the home and the current folder, both of which exist; each test adds the places
  // it is about.
  hosts::ScreenshotPlaces places() const {
    hosts::ScreenshotPlaces p;
    p.home = home.string();
    p.currentDir = current;
    return p;
  }
};

TEST_F(ScreenshotFolder, is_the_capture_folder_whenever_one_is_given) {
  std::filesystem::create_directories(home / "Pictures");
  hosts::ScreenshotPlaces p = places();
  // The test does not make this folder, so a capture folder counts even before it exists, unlike a
  // pictures folder.
  p.captureDir = temp / "capture";
  p.picturesDir = (home / "Pictures").string();
  EXPECT_EQ(hosts::screenshotFolder(p), temp / "capture");
}

TEST_F(ScreenshotFolder, is_xdg_pictures_dir_from_the_environment_before_user_dirs) {
  std::filesystem::create_directories(temp / "mine");
  std::filesystem::create_directories(home / "Bilder");
  hosts::ScreenshotPlaces p = places();
  p.picturesDir = (temp / "mine").string();
  // Both folders exist, so only the order of precedence decides; taking the first away then shows
  // that the second was usable all along.
  p.userDirsFile = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(hosts::screenshotFolder(p), temp / "mine");
  p.picturesDir.reset();
  EXPECT_EQ(hosts::screenshotFolder(p), home / "Bilder");
}

TEST_F(ScreenshotFolder, falls_back_to_pictures_in_home_then_to_the_current_folder) {
  hosts::ScreenshotPlaces p = places();
  // A pictures folder that does not exist is passed over.
  p.picturesDir = (temp / "gone").string();
  // Home has no Pictures folder yet, so this falls through two steps at once.
  EXPECT_EQ(hosts::screenshotFolder(p), current);
  std::filesystem::create_directories(home / "Pictures");
  EXPECT_EQ(hosts::screenshotFolder(p), home / "Pictures");
  p.home.reset();
  EXPECT_EQ(hosts::screenshotFolder(p), current);
}

TEST_F(ScreenshotFolder, is_home_instead_of_the_samples_folder_or_a_current_folder_that_cannot_be_written) {
  hosts::ScreenshotPlaces p = places();
  // Started from the menu: among the installed samples, named by another path to them.
  std::filesystem::create_directories(temp / "share" / "samples");
  // The link makes the two paths differ as text although they lead to the same folder, so
  // comparing the strings would not recognize the samples.
  std::filesystem::create_directory_symlink(temp / "share" / "samples", temp / "samples-link");
  p.currentDir = temp / "samples-link";
  p.samplesDir = temp / "share" / "samples";
  EXPECT_EQ(hosts::screenshotFolder(p), home);
  p.currentDir = current;
  // samplesDir is still set; it matters only when it is the current folder.
  EXPECT_EQ(hosts::screenshotFolder(p), current);
  // Write access is told by a flag, so no folder has to be made read-only for the test.
  p.currentDirWritable = false;
  EXPECT_EQ(hosts::screenshotFolder(p), home);
  // With no home to go to, the current folder is all there is; saving there then fails aloud.
  p.home.reset();
  EXPECT_EQ(hosts::screenshotFolder(p), current);
}

struct UserDirsCase {
  const char* name;
  const char* file;
  // Empty where the file gives no usable folder.
  std::optional<std::string> expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const UserDirsCase& c, std::ostream* out) { *out << c.name; }

class UserDirs : public testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirs, give_the_pictures_folder_as_xdg_user_dirs_writes_it) {
  const auto found = hosts::picturesDirFromUserDirs(GetParam().file, "/home/ada");
  // Stops on a mismatch, so the comparison below never reads an empty expected value.
  ASSERT_EQ(found.has_value(), GetParam().expected.has_value());
  if (found) { EXPECT_EQ(found->string(), *GetParam().expected); }
}

// Besides plain paths, these pin down the edges: a file without a final newline still counts,
// $HOME has to end where the name ends, and a path that is neither absolute nor under $HOME gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDirs,
    testing::Values(
        UserDirsCase{"relative_to_home",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
                     "/home/ada/Pictures"},
        UserDirsCase{"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        UserDirsCase{"with_an_escaped_quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
                     "/home/ada/My \"Pics\""},
        UserDirsCase{"indented_and_the_last_one_wins",
                     "  XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"", "/home/ada/New"},
        UserDirsCase{"commented_out", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        UserDirsCase{"relative_to_something_else", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        UserDirsCase{"a_variable_that_only_begins_like_home", "XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n",
                     std::nullopt},
        UserDirsCase{"not_set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt}),
    support::nameOfCase);

TEST(ScreenshotName, tells_the_local_time_and_numbers_a_second_in_the_same_second) {
  std::tm when{};
  // tm counts years from 1900 and months from 0, so month 11 becomes 12 in the name; one-digit
  // values get a leading zero.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 4;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  EXPECT_EQ(hosts::screenshotName(when, 1), "mosaiko-20261204-090507.png");
  EXPECT_EQ(hosts::screenshotName(when, 2), "mosaiko-20261204-090507-2.png");
}

struct SaveScreenshot : ::testing::Test {
  // A machine of its own, not the shared one, so these tests need no reset and begin in the
  // start-up text mode.
  pc::Machine machine;
  support::TempDir temp;
  std::time_t when = 1'800'000'000;
};

TEST_F(SaveScreenshot, replaces_no_file_and_picks_the_next_free_name) {
  machine.setMode(pc::VideoMode::mode13h);
  machine.screen()[0] = 15;
  std::tm local{};
  // The expected name is made from the same local time as the saved one, so the test holds in any
  // time zone.
  localtime_r(&when, &local);
  const std::filesystem::path taken = temp / hosts::screenshotName(local, 1);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the screenshot looks for a free name.
  std::ofstream(taken) << "someone else's";

  const auto saved = hosts::saveScreenshot(machine, temp.path(), when);
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, temp / hosts::screenshotName(local, 2));
  EXPECT_EQ(support::readFile(taken), "someone else's");
  const auto image = support::readPng(*saved);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  // Colour 15 is white in the palette at start; its untouched neighbour is black.
  EXPECT_EQ(image->at(0, 0), (pc::Rgb{255, 255, 255}));
  EXPECT_EQ(image->at(1, 0), (pc::Rgb{0, 0, 0}));
}

TEST_F(SaveScreenshot, makes_a_missing_folder_and_saves_text_screens_at_their_pixel_size) {
  machine.setMode(pc::VideoMode::text3);
  // Neither of the two folders exists yet, so both levels have to be made.
  const auto saved = hosts::saveScreenshot(machine, temp / "new" / "folder", when);
  ASSERT_TRUE(saved);
  const auto image = support::readPng(*saved);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 400);
}

TEST_F(SaveScreenshot, saves_nothing_of_the_start_up_text_mode_or_where_it_cannot_write) {
  // No mode has been set, so there is no picture to save even though the folder can be written.
  EXPECT_FALSE(hosts::saveScreenshot(machine, temp.path(), when));
  machine.setMode(pc::VideoMode::mode13h);
  std::ofstream(temp / "a-file") << "not a folder";
  EXPECT_FALSE(hosts::saveScreenshot(machine, temp / "a-file", when));
  // Neither failed attempt may leave a file behind, not even an empty one.
  EXPECT_TRUE(support::captureFiles(temp.path()) == std::vector<std::string>{"a-file"});
}

}  // namespace
