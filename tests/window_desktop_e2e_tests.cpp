// The window as a desktop user meets it, under openbox on an X server of each test's own:
// the host's own keys, paste from the clipboard and the primary selection (xclip), a file
// dropped through XDND, the closing message kept in view, and the display going away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "icons/window_icon.h"
#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/dialogue_screen.h"
#include "support/window_run.h"
#include "support/x11_requests.h"
#include "support/x_keys.h"
#include "support/xdnd_source.h"

namespace {

using namespace std::chrono_literals;

using support::bareNamePrompt;
using support::describe;
using support::namePrompt;
using support::qualityPrompt;
using support::screenRows;
using support::withIntroduction;

class DesktopRun : public support::WindowRun {
 protected:
  explicit DesktopRun(std::string screen = "1024x768x24")
      : WindowRun(support::Desktop::openbox, std::move(screen)) {}

  // Starts the run and waits for its focused window, which it keeps in window_.
  void startAndFocus(const std::vector<std::string>& options = {}) {
    startMosaiko(options);
    window_ = awaitFocusedWindow();
    ASSERT_NE(window_, 0u) << "no focused window appeared; " << ending();
  }

  // Answers both questions and waits for the two-tone picture's key wait.
  void reachTheTwoTonePicture() {
    answerTheDialogue();
    ASSERT_TRUE(awaitCapture("002.png")) << "no two-tone picture; " << ending();
  }

  // The run stays in its key wait, once its window has taken every key sent so far.
  void expectStillWaiting(const std::string& nextCapture) {
    WindowRun::expectStillWaiting(window_, nextCapture);
  }

  std::string geometry() { return geometryOf(window_); }

  bool awaitGeometry(const std::string& size) { return WindowRun::awaitGeometry(window_, size); }

  bool awaitWindowName(const std::regex& pattern, std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      name = windowName(window_);
      if (std::regex_match(name, pattern)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // The screenshots in `folder`, sorted.
  std::vector<std::string> screenshots(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const std::string& name : support::captureFiles(folder)) {
      // Not the part written so far of one that is being saved.
      if (name.starts_with("mosaiko-") && name.ends_with(".png")) names.push_back(name);
    }
    return names;
  }

  bool awaitScreenshots(const std::filesystem::path& folder, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (screenshots(folder).size() >= count) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Holds `text` as the clipboard's or the primary selection's owner until the test ends.
  void offerSelection(const std::string& selection, const std::string& text) {
    if (!support::findOnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
    const std::filesystem::path file = work_ / ("offered-" + selection);
    std::ofstream(file, std::ios::binary) << text;
    support::ChildRequest request;
    request.program = "xclip";
    request.arguments = {"-quiet", "-selection", selection, "-i", file.string()};
    request.environment = displayEnvironment();
    selectionOwners_.push_back(std::make_unique<support::ChildProcess>(request));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto held = support::runTool("xclip", {"-o", "-selection", selection}, displayEnvironment());
      if (held.standardOutput == text) return;
      std::this_thread::sleep_for(20ms);
    }
    FAIL() << "xclip did not take the " << selection << " selection";
  }

  unsigned long window_ = 0;
  std::vector<std::unique_ptr<support::ChildProcess>> selectionOwners_;
};

TEST_F(DesktopRun, toggles_fullscreen_with_alt_enter_hiding_the_pointer_there_and_ending_no_key_wait) {
  startAndFocus();
  reachTheTwoTonePicture();
  xdotool({"mousemove", "--window", std::to_string(window_), "100", "100"});
  EXPECT_EQ(support::cursorInvisible(xvfb_->display()), std::optional<bool>(false));

  press("alt+Return");
  ASSERT_TRUE(awaitGeometry("1024x768")) << geometry();
  xdotool({"mousemove", "512", "384"});
  EXPECT_EQ(support::cursorInvisible(xvfb_->display()), std::optional<bool>(true));
  expectStillWaiting("003.png");

  press("alt+Return");
  ASSERT_TRUE(awaitGeometry("640x480")) << geometry();
  xdotool({"mousemove", "--window", std::to_string(window_), "100", "100"});
  EXPECT_EQ(support::cursorInvisible(xvfb_->display()), std::optional<bool>(false));
  expectStillWaiting("003.png");

  // The two-tone picture is still what the window shows: the next key starts the walk.
  press("space");
  ASSERT_TRUE(awaitCapture("003.png")) << ending();
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

TEST_F(DesktopRun, shows_the_icon_drawn_from_the_font_and_the_desktop_id_as_its_class) {
  ASSERT_TRUE(support::findOnPath("xprop")) << "xprop is not installed";
  startAndFocus();
  const auto windowClass =
      support::runTool("xprop", {"-id", std::to_string(window_), "WM_CLASS"}, displayEnvironment());
  EXPECT_EQ(windowClass.standardOutput,
            "WM_CLASS(STRING) = \"io.github.mosaiko.mosaiko\", \"io.github.mosaiko.mosaiko\"\n");
  const auto icon = support::windowIcon(xvfb_->display(), window_);
  ASSERT_TRUE(icon) << "the window has no _NET_WM_ICON";
  ASSERT_EQ(icon->width, icons::windowIconSize);
  ASSERT_EQ(icon->height, icons::windowIconSize);
  std::vector<std::uint32_t> expected;
  for (std::size_t i = 0; i < icons::windowIconRgba.size(); i += 4) {
    const auto& rgba = icons::windowIconRgba;
    expected.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                       std::uint32_t{rgba[i + 1]} << 8 | std::uint32_t{rgba[i + 2]});
  }
  EXPECT_TRUE(icon->argb == expected) << "the window's icon is not the generated one";
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window_), "");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

TEST_F(DesktopRun, counts_a_lone_alt_as_a_key_press_once_it_is_released) {
  startAndFocus();
  reachTheTwoTonePicture();
  ASSERT_EQ(support::holdKey(xvfb_->display(), "Alt_L"), "");
  expectStillWaiting("003.png");
  ASSERT_EQ(support::releaseKey(xvfb_->display(), "Alt_L"), "");
  ASSERT_TRUE(awaitCapture("003.png")) << "the lone Alt did not end the wait; " << ending();
  press("Alt_L");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

TEST_F(DesktopRun, saves_the_screen_with_ctrl_f5_as_the_capture_has_it_at_both_key_waits) {
  startAndFocus();
  reachTheTwoTonePicture();

  press("ctrl+F5");
  ASSERT_TRUE(awaitScreenshots(capture(), 1)) << ending();
  const std::string first = screenshots(capture()).front();
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(mosaiko-\d{8}-\d{6}\.png)"))) << first;
  std::string title;
  EXPECT_TRUE(awaitWindowName(std::regex("mosaiko: saved " + first), title)) << title;
  const auto shot = support::readPng(capture() / first);
  const auto twoTone = support::readPng(captured("002.png"));
  ASSERT_TRUE(shot && twoTone);
  EXPECT_EQ(shot->width, 320);
  EXPECT_EQ(shot->height, 200);
  EXPECT_TRUE(shot->rgb == twoTone->rgb) << "the screenshot differs from the capture";
  expectStillWaiting("003.png");
  // The title names the file only for a while.
  EXPECT_TRUE(awaitWindowName(std::regex("mosaiko"), title)) << title;

  press("space");
  ASSERT_TRUE(awaitCapture("003.png")) << ending();
  // openbox keeps Print Screen for itself.
  press("ctrl+F5");
  ASSERT_TRUE(awaitScreenshots(capture(), 2)) << ending();
  const std::vector<std::string> both = screenshots(capture());
  ASSERT_EQ(both.size(), 2u);
  const std::string second = both[0] == first ? both[1] : both[0];
  const auto mosaicShot = support::readPng(capture() / second);
  const auto mosaic = support::readPng(captured("003.png"));
  ASSERT_TRUE(mosaicShot && mosaic);
  EXPECT_TRUE(mosaicShot->rgb == mosaic->rgb) << "the screenshot of the mosaic differs from the capture";
  expectStillWaiting("004.png");
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

TEST_F(DesktopRun, saves_screenshots_in_the_pictures_folder_without_capture_under_free_names) {
  const std::filesystem::path pictures = work_ / "home" / "Bilder";
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(work_ / "home" / ".config");
  std::ofstream(work_ / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  startMosaiko(Start{{}, false, {}});
  window_ = awaitFocusedWindow();
  ASSERT_NE(window_, 0u) << ending();
  // Within one second, the second and third get names of their own. Each press waits for
  // the shot before it: a press and release sent within the same millisecond as the next
  // press reads to SDL as the key's auto-repeat, which takes no screenshot.
  for (std::size_t shot = 1; shot <= 3; ++shot) {
    press("ctrl+F5");
    ASSERT_TRUE(awaitScreenshots(pictures, shot)) << screenshots(pictures).size() << " saved; " << ending();
  }
  const std::vector<std::string> names = screenshots(pictures);
  ASSERT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(mosaiko-\d{8}-\d{6}(-\d+)?\.png)"))) << name;
    const auto shot = support::readPng(pictures / name);
    ASSERT_TRUE(shot) << name;
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 480);
  }
  EXPECT_FALSE(std::filesystem::exists(work_ / "logo.png"));
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window_), "");
  ASSERT_TRUE(mosaiko_->waitFor(30s));
}

TEST_F(DesktopRun, pastes_the_clipboard_up_to_its_first_line_break_past_the_keyboard_queue) {
  const std::string longName = "a-picture-with-a-long-name.bmp";
  std::filesystem::copy_file(work_ / "logo.bmp", work_ / longName);
  offerSelection("clipboard", longName + "\nsecond line\n");
  startAndFocus();
  // A paste goes into the reply being edited, so it waits for the question.
  ASSERT_TRUE(awaitRow(window_, nameRowTop, namePrompt, static_cast<int>(namePrompt.size())))
      << "no question; " << ending();
  press("ctrl+v");
  press("Return");
  ASSERT_TRUE(awaitRow(window_, qualityRowTop, qualityPrompt, static_cast<int>(qualityPrompt.size())))
      << ending();
  // A character that code page 437 lacks is refused; the rest is typed.
  offerSelection("clipboard", "3\xE2\x82\xAC");
  press("shift+Insert");
  press("Return");
  ASSERT_TRUE(awaitCapture("002.png")) << ending();
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({namePrompt + longName, qualityPrompt + "3"}));
}

TEST_F(DesktopRun, pastes_the_primary_selection_with_a_middle_click) {
  offerSelection("primary", "logo");
  startAndFocus();
  ASSERT_TRUE(awaitRow(window_, nameRowTop, namePrompt, static_cast<int>(namePrompt.size())))
      << "no question; " << ending();
  xdotool({"mousemove", "--window", std::to_string(window_), "320", "240"});
  xdotool({"click", "2"});
  press("Return");
  type("3");
  press("Return");
  ASSERT_TRUE(awaitCapture("002.png")) << ending();
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({namePrompt + "logo", qualityPrompt + "3"}));
}

TEST_F(DesktopRun, types_a_dropped_file_s_name_into_the_file_name_reply_and_nowhere_else) {
  std::filesystem::create_directory(work_ / "pictures");
  std::filesystem::copy_file(work_ / "logo.bmp", work_ / "pictures" / "logo.bmp");
  startAndFocus();
  // The question shows a moment before the reply is read; a key typed and taken back again
  // shows that it is, where a drop would be passed over before.
  type("x");
  ASSERT_TRUE(awaitRow(window_, nameRowTop, namePrompt + "x", static_cast<int>(namePrompt.size()) + 1))
      << "no question; " << ending();
  press("BackSpace");
  ASSERT_TRUE(awaitRow(window_, nameRowTop, namePrompt, static_cast<int>(namePrompt.size()))) << ending();
  ASSERT_EQ(support::dropFile(xvfb_->display(), window_, work_ / "pictures" / "logo.bmp"), "");
  press("Return");
  // At the quality question a drop types nothing. Until the program has read the Return, the
  // file name is still in edit and would take the drop.
  ASSERT_TRUE(awaitRow(window_, qualityRowTop, qualityPrompt, static_cast<int>(qualityPrompt.size())))
      << ending();
  type("3");
  ASSERT_EQ(support::dropFile(xvfb_->display(), window_, work_ / "logo.bmp"), "");
  press("Return");
  ASSERT_TRUE(awaitCapture("002.png")) << ending();
  EXPECT_EQ(screenRows(captured("001.txt")),
            withIntroduction({namePrompt + "pictures/logo.bmp", qualityPrompt + "3"}));
  // At a key wait too.
  ASSERT_EQ(support::dropFile(xvfb_->display(), window_, work_ / "logo.bmp"), "");
  expectStillWaiting("003.png");
}

// What the HiDPI runs are shown on: the screen, its X resources, the environment.
struct HiDpiCase {
  const char* name;
  const char* screen;
  const char* resources;  // nothing: none set
  support::EnvironmentChanges environment;
  int scale;  // of 640x480 that the window opens at
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const HiDpiCase& c, std::ostream* out) { *out << c.name; }

class HiDpiWindow : public DesktopRun, public testing::WithParamInterface<HiDpiCase> {
 protected:
  HiDpiWindow() : DesktopRun(GetParam().screen) {}
};

TEST_P(HiDpiWindow, opens_at_a_whole_multiple_of_640x480_with_every_pc_pixel_a_square_of_one_colour) {
  const HiDpiCase& c = GetParam();
  if (c.resources) { ASSERT_EQ(support::setRootResources(xvfb_->display(), c.resources), ""); }
  startMosaiko(Start{{}, true, c.environment});
  window_ = awaitFocusedWindow();
  ASSERT_NE(window_, 0u) << ending();
  const int width = 640 * c.scale;
  const int height = 480 * c.scale;
  ASSERT_TRUE(awaitGeometry(std::to_string(width) + "x" + std::to_string(height))) << geometry();
  // The console's first question, white on black: once it shows, the window holds nothing
  // but those two colours, each of the PC's pixels a square of scale by scale.
  std::optional<support::RgbImage> image;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  bool inked = false;
  while (!inked && std::chrono::steady_clock::now() < deadline) {
    image = support::windowImage(xvfb_->display(), window_);
    inked = image && image->width == width && image->height == height &&
            std::any_of(image->rgb.begin(), image->rgb.end(), [](std::uint8_t v) { return v != 0; });
    if (!inked) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(inked) << "the window shows nothing; " << ending();
  int blurred = 0;
  int uneven = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const pc::Rgb pixel = image->at(x, y);
      if (!(pixel == pc::Rgb{0, 0, 0}) && !(pixel == pc::Rgb{255, 255, 255})) ++blurred;
      if (!(pixel == image->at(x - x % c.scale, y - y % c.scale))) ++uneven;
    }
  }
  EXPECT_EQ(blurred, 0) << "pixels neither black nor white";
  EXPECT_EQ(uneven, 0) << "pixels that differ from the top left of their square";
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window_), "");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HiDpiWindow,
    testing::Values(HiDpiCase{"uhd", "3840x2160x24", nullptr, {}, 3},
                    HiDpiCase{"uhd_at_xft_dpi_192", "3840x2160x24", "Xft.dpi:\t192\n", {}, 3},
                    HiDpiCase{"full_hd_at_xft_dpi_192", "1920x1080x24", "Xft.dpi:\t192\n", {}, 2},
                    HiDpiCase{"full_hd_at_gdk_scale_2", "1920x1080x24", nullptr, {{"GDK_SCALE", "2"}}, 2}),
    support::nameOfCase);

enum class Dismissal { key, click, close };

struct DismissalCase {
  const char* name;
  Dismissal how;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const DismissalCase& c, std::ostream* out) { *out << c.name; }

class ClosingMessage : public DesktopRun, public testing::WithParamInterface<DismissalCase> {};

TEST_P(ClosingMessage, stays_in_the_window_until_seen_when_standard_output_is_no_terminal) {
  startAndFocus();
  type("nothere");
  press("Return");
  type("3");
  press("Return");
  ASSERT_TRUE(awaitFile(work_ / "stdout.txt"));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (support::readFile(work_ / "stdout.txt").value_or("").empty() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(support::readFile(work_ / "stdout.txt").value_or("?"), "File does not exist\n");
  // The message stands on the first row of the text screen, in white cells of 8 pixels.
  EXPECT_TRUE(awaitRow(window_, 0, "File does not exist")) << "the first row does not show the message";
  ASSERT_EQ(support::pingWindow(xvfb_->display(), window_), "") << ending();
  ASSERT_TRUE(mosaiko_->running()) << "the window did not wait: " << ending();
  ASSERT_EQ(windowsOfMosaiko().size(), 1u);

  switch (GetParam().how) {
    case Dismissal::key: press("space"); break;
    case Dismissal::click:
      xdotool({"mousemove", "--window", std::to_string(window_), "320", "240"});
      xdotool({"click", "1"});
      break;
    case Dismissal::close: ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window_), ""); break;
  }
  const auto end = mosaiko_->waitFor(30s);
  ASSERT_TRUE(end) << "the window stayed";
  EXPECT_EQ(end->exitStatus, 0) << describe(end);
  EXPECT_EQ(support::readFile(work_ / "stderr.txt").value_or("?"), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, ClosingMessage,
                         testing::Values(DismissalCase{"a_key", Dismissal::key},
                                         DismissalCase{"a_click", Dismissal::click},
                                         DismissalCase{"a_close", Dismissal::close}),
                         support::nameOfCase);

enum class Loss { windowDestroyed, serverEnded, connectionKilled };
enum class Stage { firstQuestion, walk };

struct LossCase {
  const char* name;
  Loss loss;
  Stage stage;
  const char* line;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class DisplayLoss : public DesktopRun, public testing::WithParamInterface<LossCase> {};

TEST_P(DisplayLoss, ends_the_run_with_status_0_and_one_line_of_its_own) {
  startAndFocus({"--build-time", "20"});
  if (GetParam().stage == Stage::walk) {
    ASSERT_NO_FATAL_FAILURE(reachTheTwoTonePicture());
    ASSERT_NO_FATAL_FAILURE(beginTheWalk(window_));
  } else {
    ASSERT_TRUE(awaitRowBeginning(window_, nameRowTop, bareNamePrompt)) << "no first question; " << ending();
  }
  switch (GetParam().loss) {
    case Loss::windowDestroyed: ASSERT_EQ(support::destroyWindow(xvfb_->display(), window_), ""); break;
    case Loss::serverEnded: xvfb_->stop(); break;
    case Loss::connectionKilled: ASSERT_EQ(support::killClientOf(xvfb_->display(), window_), ""); break;
  }
  const auto end = mosaiko_->waitFor(30s);
  ASSERT_TRUE(end) << "mosaiko is still running";
  EXPECT_EQ(end->exitStatus, 0) << describe(end);
  EXPECT_EQ(support::readFile(work_ / "stdout.txt").value_or("?"), "");
  EXPECT_EQ(support::readFile(work_ / "stderr.txt").value_or("?"), std::string(GetParam().line) + "\n");
}

constexpr const char* destroyedLine = "mosaiko: the window was destroyed from outside";

// The window's end reaches the program on each of its X connections, in whatever order;
// none of them may end the run another way (scripts/windowclose-runs.sh does it 100 times).
TEST_F(DesktopRun, ends_with_status_0_and_one_line_each_time_xdotool_closes_its_window) {
  for (int run = 1; run <= 5; ++run) {
    startAndFocus();
    ASSERT_TRUE(awaitRowBeginning(window_, nameRowTop, bareNamePrompt)) << "run " << run << "; " << ending();
    xdotool({"windowclose", std::to_string(window_)});
    const auto end = mosaiko_->waitFor(30s);
    ASSERT_TRUE(end) << "run " << run << " is still going";
    EXPECT_EQ(end->exitStatus, 0) << "run " << run << ": " << describe(end);
    EXPECT_EQ(support::readFile(work_ / "stderr.txt").value_or("?"), std::string(destroyedLine) + "\n")
        << "run " << run;
  }
}
constexpr const char* lostLine = "mosaiko: lost the connection to the display";

INSTANTIATE_TEST_SUITE_P(
    Ways, DisplayLoss,
    testing::Values(
        LossCase{"window_destroyed_at_the_first_question", Loss::windowDestroyed, Stage::firstQuestion,
                 destroyedLine},
        LossCase{"window_destroyed_during_the_walk", Loss::windowDestroyed, Stage::walk, destroyedLine},
        LossCase{"server_ended_at_the_first_question", Loss::serverEnded, Stage::firstQuestion, lostLine},
        LossCase{"server_ended_during_the_walk", Loss::serverEnded, Stage::walk, lostLine},
        LossCase{"connection_killed_at_the_first_question", Loss::connectionKilled, Stage::firstQuestion,
                 lostLine},
        LossCase{"connection_killed_during_the_walk", Loss::connectionKilled, Stage::walk, lostLine}),
    support::nameOfCase);

}  // namespace
