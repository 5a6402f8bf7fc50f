// Whole runs of the real binary in its SDL window, on an X server of each test's own: the
// keys come from xdotool, the close button from a WM_DELETE_WINDOW message, the stop signals
// from kill. The pixels are checked in the --capture files, which come from screen memory.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/bitmap_files.h"
#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/dialogue_screen.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"
#include "support/x11_close.h"
#include "support/xvfb_session.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

using support::bareNamePrompt;
using support::namePrompt;
using support::qualityPrompt;
using support::screenRows;
using support::withIntroduction;

std::string describe(const std::optional<support::ChildEnd>& end) {
  if (!end) return "still running";
  if (end->killedBySignal != 0) return "killed by signal " + std::to_string(end->killedBySignal);
  return "exit status " + std::to_string(end->exitStatus);
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (!support::findOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    xvfb_ = std::make_unique<support::XvfbSession>();
    ASSERT_TRUE(xvfb_->ready()) << xvfb_->problem();
    std::filesystem::create_directory(capture());
    std::filesystem::copy_file(std::filesystem::path(MOSAIKO_SAMPLES_DIR) / "logo.bmp", work_ / "logo.bmp");
  }

  void TearDown() override {
    mosaiko_.reset();  // kills and reaps a run that is still going
    xvfb_.reset();
  }

  std::filesystem::path capture() const { return work_ / "capture"; }
  std::filesystem::path captured(const std::string& name) const { return capture() / name; }

  support::EnvironmentChanges displayEnvironment() const {
    return {{"DISPLAY", xvfb_->display()}, {"WAYLAND_DISPLAY", std::nullopt}};
  }

  // Starts the window run with --capture and `extra` options, in the directory that holds
  // logo.bmp.
  void startMosaiko(const std::vector<std::string>& extra = {}) {
    support::ChildRequest request;
    request.program = MOSAIKO_BINARY;
    request.arguments = {"--capture", capture().string()};
    request.arguments.insert(request.arguments.end(), extra.begin(), extra.end());
    request.environment = displayEnvironment();
    // In a sanitizer build, no leak check for the window runs: Mesa's software driver is
    // unloaded before the check at exit, which leaves what its globals held unreachable and
    // its allocation stacks without a library name for a suppression to match. The headless
    // runs keep the leak check for the program's own code.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    request.environment.emplace_back("ASAN_OPTIONS",
                                     std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0");
    request.workingDirectory = work_.path();
    request.standardOutput = work_ / "stdout.txt";
    request.standardError = work_ / "stderr.txt";
    mosaiko_ = std::make_unique<support::ChildProcess>(request);
    ASSERT_TRUE(mosaiko_->started());
  }

  // The visible windows of the run, by xdotool's search.
  std::vector<unsigned long> windowsOfMosaiko() const {
    const auto found =
        support::runTool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(mosaiko_->pid())},
                         displayEnvironment());
    std::vector<unsigned long> windows;
    std::istringstream in(found.standardOutput);
    for (unsigned long id = 0; in >> id;) windows.push_back(id);
    return windows;
  }

  // Waits until the run's window is mapped and has the keyboard focus (with no window
  // manager SDL gives it the focus itself); 0 if that does not happen in time.
  unsigned long awaitFocusedWindow() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    unsigned long window = 0;
    while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
      if (window == 0) {
        const auto windows = windowsOfMosaiko();
        if (windows.size() == 1) window = windows.front();
      }
      if (window != 0) {
        const auto focus = support::runTool("xdotool", {"getwindowfocus"}, displayEnvironment());
        if (std::strtoul(focus.standardOutput.c_str(), nullptr, 10) == window) return window;
      }
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }

  // Keys go to the focused window, as a user's would.
  void type(const std::string& text) { xdotool({"type", "--delay", "20", text}); }
  void press(const std::string& key) { xdotool({"key", key}); }

  void xdotool(const std::vector<std::string>& arguments) {
    const auto done = support::runTool("xdotool", arguments, displayEnvironment());
    ASSERT_TRUE(done.end && done.end->exitStatus == 0)
        << "xdotool " << arguments.front() << ": " << describe(done.end);
  }

  // True once the capture file exists; false if the run ends or `limit` passes first.
  bool awaitCapture(const std::string& name, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(captured(name))) return true;
      if (!mosaiko_->running()) return std::filesystem::exists(captured(name));
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The key script of the dialogue: a quality reply that is asked again, then 3.
  void answerTheDialogue() {
    type("logo");
    press("Return");
    type("abc");
    press("Return");
    type("3");
    press("Return");
  }

  void expectQuietEnd(const std::optional<support::ChildEnd>& end) {
    ASSERT_TRUE(end) << "mosaiko is still running";
    EXPECT_EQ(end->exitStatus, 0) << describe(end);
    EXPECT_EQ(support::readFile(work_ / "stdout.txt").value_or("?"), "");
    EXPECT_EQ(support::readFile(work_ / "stderr.txt").value_or("?"), "");
  }

  support::TempDir work_;
  std::unique_ptr<support::XvfbSession> xvfb_;
  std::unique_ptr<support::ChildProcess> mosaiko_;
};

TEST_F(WindowRun, ends_with_status_0_when_its_window_is_closed_at_the_first_question) {
  startMosaiko();
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << "no focused window appeared; " << describe(mosaiko_->end());
  // The window is up before the dialogue prints; give the introduction a moment to appear.
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(mosaiko_->running());
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window), "");
  expectQuietEnd(mosaiko_->waitFor(5s));
  // The end step left the console as it stood: at the first question, nothing typed.
  EXPECT_EQ(support::captureFiles(capture()), (std::vector<std::string>{"001.png", "001.txt"}));
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({bareNamePrompt}));
}

TEST_F(WindowRun, runs_the_whole_program_from_typed_replies_and_key_presses) {
  startMosaiko();
  ASSERT_NE(awaitFocusedWindow(), 0u) << describe(mosaiko_->end());
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png", 20s)) << "no two-tone picture; " << describe(mosaiko_->end());
  EXPECT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk must wait for a key";
  press("space");
  ASSERT_TRUE(awaitCapture("003.png", 20s)) << "no finished mosaic; " << describe(mosaiko_->end());
  press("space");
  expectQuietEnd(mosaiko_->waitFor(10s));
  EXPECT_TRUE(windowsOfMosaiko().empty());

  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({
                                                 namePrompt + "logo",
                                                 qualityPrompt + "abc",
                                                 "",
                                                 "Redo from start",
                                                 qualityPrompt + "3",
                                             }));

  const auto logo = support::readFile(work_ / "logo.bmp");
  ASSERT_TRUE(logo);
  const auto twoTone = support::readPng(captured("002.png"));
  ASSERT_TRUE(twoTone) << "002.png is not a readable PNG";
  const auto difference = support::compareScreen(*twoTone, support::twoToneOf(*logo));
  EXPECT_EQ(difference.differing, 0) << difference.first;

  // The same replies through the headless host give the mosaic the window must show.
  support::TempDir headless;
  std::filesystem::copy_file(work_ / "logo.bmp", headless / "logo.bmp");
  std::filesystem::create_directory(headless / "capture");
  support::RunRequest request;
  request.arguments = {"--headless", "--capture", (headless / "capture").string()};
  request.input = "logo\nabc\n3\n  ";
  request.workingDirectory = headless.path();
  request.timeLimit = 30s;
  ASSERT_EQ(support::runMosaiko(request).exitStatus, 0);
  const auto expected = support::readPng(headless / "capture" / "003.png");
  ASSERT_TRUE(expected) << "the headless run left no readable 003.png";
  const auto mosaic = support::readPng(captured("003.png"));
  ASSERT_TRUE(mosaic) << "003.png is not a readable PNG";
  EXPECT_EQ(mosaic->width, 320);
  EXPECT_EQ(mosaic->height, 200);
  EXPECT_TRUE(mosaic->width == expected->width && mosaic->height == expected->height &&
              mosaic->rgb == expected->rgb)
      << "the window's mosaic differs from the headless run's";

  EXPECT_TRUE(std::filesystem::exists(captured("005.txt")));
}

TEST_F(WindowRun, does_not_let_a_key_pressed_during_the_walk_end_the_final_wait) {
  startMosaiko({"--build-time", "3"});
  ASSERT_NE(awaitFocusedWindow(), 0u) << describe(mosaiko_->end());
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png", 20s)) << describe(mosaiko_->end());
  press("space");  // the walk begins
  std::this_thread::sleep_for(1s);
  press("x");
  ASSERT_FALSE(std::filesystem::exists(captured("003.png")))
      << "the walk ended before the key meant for it was pressed";
  ASSERT_TRUE(awaitCapture("003.png", 20s)) << describe(mosaiko_->end());
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(mosaiko_->running()) << "the final wait ended without a key: " << describe(mosaiko_->end());
  EXPECT_FALSE(std::filesystem::exists(captured("004.png")));
  press("space");
  expectQuietEnd(mosaiko_->waitFor(10s));
}

TEST_F(WindowRun, ends_at_once_with_status_0_when_its_window_is_closed_during_the_walk) {
  startMosaiko({"--build-time", "5"});
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << describe(mosaiko_->end());
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png", 20s)) << describe(mosaiko_->end());
  press("space");
  std::this_thread::sleep_for(1s);
  ASSERT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk is already over";
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window), "");
  // Had the close waited for the walk, the run would go on for about 4 s more.
  expectQuietEnd(mosaiko_->waitFor(2s));
}

TEST_F(WindowRun, ends_with_status_0_on_sigterm_at_the_first_question) {
  startMosaiko();
  ASSERT_NE(awaitFocusedWindow(), 0u) << describe(mosaiko_->end());
  std::this_thread::sleep_for(300ms);
  mosaiko_->signal(SIGTERM);
  expectQuietEnd(mosaiko_->waitFor(2s));
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({bareNamePrompt}));
}

TEST_F(WindowRun, breaks_off_on_sigint_while_a_reply_is_edited_and_waits_for_a_key) {
  startMosaiko();
  ASSERT_NE(awaitFocusedWindow(), 0u) << describe(mosaiko_->end());
  type("abc");
  // Let the window take the typed keys before the signal comes.
  std::this_thread::sleep_for(300ms);
  mosaiko_->signal(SIGINT);
  ASSERT_TRUE(awaitCapture("001.txt", 5s))
      << "the break did not reach the key wait; " << describe(mosaiko_->end());
  const auto expected = withIntroduction({namePrompt + "abc*Break*", "Hit any key to return to system"});
  EXPECT_EQ(screenRows(captured("001.txt")), expected);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(mosaiko_->running()) << "the break must wait for a key: " << describe(mosaiko_->end());
  press("space");
  expectQuietEnd(mosaiko_->waitFor(5s));
  EXPECT_EQ(screenRows(captured("002.txt")), expected);
}

}  // namespace
