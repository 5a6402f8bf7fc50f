// The window under the window managers users run on X11 (openbox, xfwm4, fluxbox, i3), each
// on an X server of the test's own: the managers' own Alt gestures end no key wait, and the
// pointer hides whenever the window fills the screen, however it came to fill it.
//
// That a key wait goes on is seen without waiting for nothing to happen: a screenshot key
// after the gesture saves a screenshot only where the wait did not end the run first, since
// the window handles its events in the order they came.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/window_run.h"
#include "support/x11_requests.h"

namespace {

using namespace std::chrono_literals;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// How a window manager is started in the test's home, with what its own files say.
struct ManagerCase {
  const char* name;
  std::vector<std::string> command;  // the manager's, or the one that starts it
  std::vector<std::string> needs;    // the programs it takes
  // Files written under the home folder first: (path in it, contents).
  std::vector<std::pair<std::string, std::string>> files;
  // The screenshot key that the manager leaves to the window (openbox runs scrot on Print,
  // xfwm4 takes Ctrl+F5 for its fifth workspace).
  const char* screenshotKey;
};
void PrintTo(const ManagerCase& c, std::ostream* out) { *out << c.name; }

// i3 with the one binding the tests need, as its own default configuration has it.
const std::string i3Config =
    "set $mod Mod1\n"
    "font -misc-fixed-medium-r-normal--13-120-75-75-C-70-iso10646-1\n"
    "bindsym $mod+f fullscreen toggle\n";

const ManagerCase openbox{"openbox", {"openbox"}, {"openbox"}, {}, "ctrl+F5"};
// xfwm4 reads its settings through xfconf, which a session bus starts.
const ManagerCase xfwm4{"xfwm4",
                        {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"},
                        {"dbus-run-session", "xfwm4"},
                        {},
                        "Print"};
const ManagerCase fluxbox{"fluxbox", {"fluxbox", "-no-slit", "-no-toolbar"}, {"fluxbox"}, {}, "Print"};
const ManagerCase i3{"i3", {"i3", "-c", "i3.config"}, {"i3"}, {{"i3.config", i3Config}}, "Print"};

class ManagedWindow : public support::WindowRun {
 protected:
  void startManager(const ManagerCase& manager) {
    for (const std::string& program : manager.needs) {
      if (!support::findOnPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    screenshotKey_ = manager.screenshotKey;
    const std::filesystem::path home = work_ / "home";
    for (const auto& [path, contents] : manager.files) {
      std::filesystem::create_directories((home / path).parent_path());
      std::ofstream(home / path) << contents;
    }
    support::ChildRequest request;
    request.program = manager.command.front();
    request.arguments.assign(manager.command.begin() + 1, manager.command.end());
    request.environment = displayEnvironment();
    request.workingDirectory = home;
    request.standardError = work_ / "manager.log";
    managerRun_ = std::make_unique<support::ChildProcess>(request);
    ASSERT_TRUE(managerRun_->started());
    ASSERT_TRUE(support::awaitWindowManager(xvfb_->display(), 30s))
        << manager.name
        << " did not take charge of the screen: " << support::readFile(work_ / "manager.log").value_or("");
  }

  void TearDown() override {
    mosaiko_.reset();
    // The manager's group: a session bus and what it started, too.
    if (managerRun_ && managerRun_->running()) kill(-managerRun_->pid(), SIGTERM);
    managerRun_.reset();
    WindowRun::TearDown();
  }

  // A manager still taking charge of the screen may take the window in as it takes those it
  // finds at its start, without the focus; then it is asked for the focus, as a click would.
  void startAndFocus(const std::vector<std::string>& options = {}) {
    startMosaiko(options);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::vector<unsigned long> windows;
    while (windows.size() != 1 && mosaiko_->running() && std::chrono::steady_clock::now() < deadline) {
      windows = windowsOfMosaiko();
      if (windows.size() != 1) std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(windows.size(), 1u) << "no window appeared; " << ending();
    const auto focused = [&] {
      const auto focus = support::runTool("xdotool", {"getwindowfocus"}, displayEnvironment());
      return std::strtoul(focus.standardOutput.c_str(), nullptr, 10) == windows.front();
    };
    const auto given = std::chrono::steady_clock::now() + 5s;
    while (!focused() && std::chrono::steady_clock::now() < given) std::this_thread::sleep_for(10ms);
    if (!focused()) xdotool({"windowactivate", std::to_string(windows.front())});
    window_ = awaitFocusedWindow();
    ASSERT_NE(window_, 0u) << "the window did not get the focus; " << ending();
  }

  void reachTheTwoTonePicture() {
    answerTheDialogue();
    ASSERT_TRUE(awaitCapture("002.png")) << "no two-tone picture; " << ending();
  }

  std::string geometry() { return geometryOf(window_); }

  std::optional<Point> position() {
    static const std::regex shape(R"(Position: (-?\d+),(-?\d+))");
    std::smatch found;
    const std::string said = geometry();
    if (!std::regex_search(said, found, shape)) return std::nullopt;
    return Point{std::stoi(found[1]), std::stoi(found[2])};
  }

  bool awaitGeometry(const std::string& size) { return WindowRun::awaitGeometry(window_, size); }

  // Until the pointer over the middle of the screen is hidden (or shown); false if it does
  // not come to that in time.
  bool awaitPointerHidden(bool hidden) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
      if (support::cursorInvisible(xvfb_->display()) == std::optional<bool>(hidden)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::size_t screenshotCount() const {
    std::size_t count = 0;
    for (const std::string& name : support::captureFiles(capture())) {
      if (name.starts_with("mosaiko-") && name.ends_with(".png")) ++count;
    }
    return count;
  }

  // The screenshot key and its screenshot: true once the window has handled all sent before it,
  // false where the run ended first.
  bool handledSoFar() {
    const std::size_t before = screenshotCount();
    press(screenshotKey_);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
      if (screenshotCount() > before) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Alt+drag with the left button, as a user moves a window: the pointer from the window's
  // middle to 150 pixels right and down of it.
  void altDrag() {
    xdotool({"mousemove", "--window", std::to_string(window_), "320", "240"});
    xdotool({"keydown", "Alt_L"});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove_relative", "--", "50", "50"});
    xdotool({"mousemove_relative", "--", "100", "100"});
    xdotool({"mouseup", "1"});
    xdotool({"keyup", "Alt_L"});
  }

  unsigned long window_ = 0;
  std::string screenshotKey_;
  std::unique_ptr<support::ChildProcess> managerRun_;
};

class AltDrag : public ManagedWindow, public testing::WithParamInterface<ManagerCase> {};

TEST_P(AltDrag, moves_the_window_without_ending_either_key_wait_where_a_lone_alt_ends_each) {
  startManager(GetParam());
  if (IsSkipped()) return;
  startAndFocus({"--build-time", "1"});
  reachTheTwoTonePicture();

  const auto before = position();
  ASSERT_TRUE(before) << geometry();
  altDrag();
  ASSERT_TRUE(handledSoFar()) << "the gesture ended the run; " << ending();
  EXPECT_FALSE(std::filesystem::exists(captured("003.png"))) << "the gesture started the walk";
  EXPECT_NE(position(), before) << "the window manager did not move the window";

  press("Alt_L");
  ASSERT_TRUE(awaitCapture("003.png")) << "a lone Alt did not start the walk; " << ending();
  altDrag();
  ASSERT_TRUE(handledSoFar()) << "the gesture ended the final wait; " << ending();
  press("Alt_L");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

INSTANTIATE_TEST_SUITE_P(Managers, AltDrag, testing::Values(openbox, xfwm4, fluxbox), support::nameOfCase);

// i3 takes Alt+f for its full screen: neither the f nor the Alt is the run's, and the window
// then fills the screen, which hides the pointer as Alt+Enter does.
TEST_F(ManagedWindow, lets_i3_s_alt_f_fill_the_screen_ending_no_key_wait_and_hiding_the_pointer) {
  startManager(i3);
  if (IsSkipped()) return;
  startAndFocus();
  reachTheTwoTonePicture();
  press("Alt_L");
  ASSERT_TRUE(awaitCapture("003.png")) << "a lone Alt did not start the walk; " << ending();

  press("alt+f");
  ASSERT_TRUE(awaitGeometry("1024x768")) << "i3 did not make the window full screen; " << geometry();
  ASSERT_TRUE(handledSoFar()) << "Alt+f ended the final wait; " << ending();
  xdotool({"mousemove", "512", "384"});
  EXPECT_TRUE(awaitPointerHidden(true)) << "the pointer shows over the full screen";

  press("alt+f");
  ASSERT_TRUE(handledSoFar()) << "Alt+f ended the final wait; " << ending();
  EXPECT_TRUE(awaitPointerHidden(false)) << "the pointer stays hidden over the tiled window";
  press("Alt_L");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

// The window manager's own full screen (_NET_WM_STATE_FULLSCREEN, as wmctrl asks for it)
// hides the pointer, and leaving it, through the manager or with Alt+Enter, shows it again.
TEST_F(ManagedWindow, hides_the_pointer_while_the_window_manager_holds_it_full_screen) {
  if (!support::findOnPath("wmctrl")) GTEST_SKIP() << "wmctrl is not installed";
  startManager(openbox);
  if (IsSkipped()) return;
  startAndFocus();
  reachTheTwoTonePicture();
  xdotool({"mousemove", "--window", std::to_string(window_), "100", "100"});
  ASSERT_TRUE(awaitPointerHidden(false)) << "the pointer is hidden over the window";

  const auto wmctrl = [&](const char* change) {
    const auto done =
        support::runTool("wmctrl", {"-i", "-r", std::to_string(window_), "-b", change}, displayEnvironment());
    ASSERT_TRUE(done.end && done.end->exitStatus == 0) << "wmctrl: " << support::describe(done.end);
  };
  wmctrl("add,fullscreen");
  ASSERT_TRUE(awaitGeometry("1024x768")) << geometry();
  xdotool({"mousemove", "512", "384"});
  EXPECT_TRUE(awaitPointerHidden(true)) << "the pointer shows over the full screen";

  wmctrl("remove,fullscreen");
  ASSERT_TRUE(awaitGeometry("640x480")) << geometry();
  xdotool({"mousemove", "--window", std::to_string(window_), "100", "100"});
  EXPECT_TRUE(awaitPointerHidden(false)) << "the pointer stays hidden over the window";

  // Alt+Enter leaves it, as it leaves its own.
  wmctrl("add,fullscreen");
  ASSERT_TRUE(awaitGeometry("1024x768")) << geometry();
  press("alt+Return");
  ASSERT_TRUE(awaitGeometry("640x480")) << "Alt+Enter did not leave the full screen; " << geometry();
  xdotool({"mousemove", "--window", std::to_string(window_), "100", "100"});
  EXPECT_TRUE(awaitPointerHidden(false)) << "the pointer stays hidden over the window";

  ASSERT_TRUE(handledSoFar()) << ending();
  EXPECT_FALSE(std::filesystem::exists(captured("003.png"))) << "the wait ended";
  press("space");
  ASSERT_TRUE(awaitCapture("003.png")) << ending();
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

}  // namespace
