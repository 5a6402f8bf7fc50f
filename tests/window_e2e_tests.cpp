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
#include <regex>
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
#include "support/window_run.h"
#include "support/x11_requests.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

using support::bareNamePrompt;
using support::namePrompt;
using support::qualityPrompt;
using support::screenRows;
using support::withIntroduction;

using support::describe;
using support::WindowRun;

TEST_F(WindowRun, ends_with_status_0_when_its_window_is_closed_at_the_first_question) {
  startMosaiko();
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << "no focused window appeared; " << ending();
  // The window is up before the dialogue prints.
  ASSERT_TRUE(awaitRowBeginning(window, nameRowTop, bareNamePrompt)) << "no first question; " << ending();
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window), "");
  expectQuietEnd(mosaiko_->waitFor(30s));
  // The end step left the console as it stood: at the first question, nothing typed.
  EXPECT_EQ(support::captureFiles(capture()), (std::vector<std::string>{"001.png", "001.txt"}));
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({bareNamePrompt}));
}

TEST_F(WindowRun, runs_the_whole_program_from_typed_replies_and_key_presses) {
  startMosaiko();
  ASSERT_NE(awaitFocusedWindow(), 0u) << ending();
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png")) << "no two-tone picture; " << ending();
  EXPECT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk must wait for a key";
  press("space");
  ASSERT_TRUE(awaitCapture("003.png")) << "no finished mosaic; " << ending();
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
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
  startMosaiko({"--build-time", "8"});
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << ending();
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png")) << ending();
  ASSERT_NO_FATAL_FAILURE(beginTheWalk(window));
  press("x");
  ASSERT_FALSE(std::filesystem::exists(captured("003.png")))
      << "the walk ended before the key meant for it was pressed";
  ASSERT_TRUE(awaitCapture("003.png")) << ending();
  expectStillWaiting(window, "004.png");
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

TEST_F(WindowRun, ends_at_once_with_status_0_when_its_window_is_closed_during_the_walk) {
  startMosaiko({"--build-time", "20"});
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << ending();
  answerTheDialogue();
  ASSERT_TRUE(awaitCapture("002.png")) << ending();
  ASSERT_NO_FATAL_FAILURE(beginTheWalk(window));
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window), "");
  // Had the close waited for the walk, the run would go on for most of 15 s more.
  expectQuietEnd(mosaiko_->waitFor(15s));
}

TEST_F(WindowRun, ends_with_status_0_on_sigterm_at_the_first_question) {
  startMosaiko();
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << ending();
  ASSERT_TRUE(awaitRowBeginning(window, nameRowTop, bareNamePrompt)) << "no first question; " << ending();
  mosaiko_->signal(SIGTERM);
  expectQuietEnd(mosaiko_->waitFor(30s));
  EXPECT_EQ(screenRows(captured("001.txt")), withIntroduction({bareNamePrompt}));
}

TEST_F(WindowRun, breaks_off_on_sigint_while_a_reply_is_edited_and_waits_for_a_key) {
  startMosaiko();
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << ending();
  type("abc");
  // The reply shows the typed keys before the signal comes.
  ASSERT_TRUE(awaitRowBeginning(window, nameRowTop, namePrompt + "abc")) << ending();
  mosaiko_->signal(SIGINT);
  ASSERT_TRUE(awaitCapture("001.txt")) << "the break did not reach the key wait; " << ending();
  const auto expected = withIntroduction({namePrompt + "abc*Break*", "Hit any key to return to system"});
  EXPECT_EQ(screenRows(captured("001.txt")), expected);
  expectStillWaiting(window, "002.txt");
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
  EXPECT_EQ(screenRows(captured("002.txt")), expected);
}

TEST_F(WindowRun, saves_the_screen_with_print_screen_where_no_desktop_takes_that_key) {
  startMosaiko();
  const unsigned long window = awaitFocusedWindow();
  ASSERT_NE(window, 0u) << ending();
  ASSERT_TRUE(awaitRowBeginning(window, nameRowTop, bareNamePrompt)) << "no first question; " << ending();
  press("Print");
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  std::vector<std::string> files;
  // The screenshot is written as NAME.part and then linked to its name: only that counts.
  while (files.empty() && std::chrono::steady_clock::now() < deadline) {
    for (std::string& name : support::captureFiles(capture())) {
      if (!name.ends_with(".part")) files.push_back(std::move(name));
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files.front().starts_with("mosaiko-")) << files.front();
  ASSERT_TRUE(mosaiko_->running()) << ending();
  ASSERT_EQ(support::sendDeleteWindow(xvfb_->display(), window), "");
  expectQuietEnd(mosaiko_->waitFor(30s));
  // The screen as the end step's capture has it, which nothing changed since.
  const auto shot = support::readPng(capture() / files.front());
  const auto console = support::readPng(captured("001.png"));
  ASSERT_TRUE(shot && console);
  EXPECT_EQ(shot->width, 640);
  EXPECT_EQ(shot->height, 480);
  EXPECT_TRUE(shot->rgb == console->rgb) << "the screenshot differs from the capture";
}

// On Wayland, under weston (its X11 backend on an Xvfb of the test's own, which gives it a
// seat; without Xwayland), the window's app_id is the desktop id, as libwayland's own log
// of the requests (WAYLAND_DEBUG) shows.
TEST(WaylandWindow, carries_the_desktop_id_as_its_app_id) {
  for (const char* tool : {"Xvfb", "weston"}) {
    if (!support::findOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  support::XvfbSession x;
  ASSERT_TRUE(x.ready()) << x.problem();
  support::TempDir dir;
  std::filesystem::create_directory(dir / "runtime");
  std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
  const support::EnvironmentChanges common = {{"HOME", dir.path().string()},
                                              {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                                              {"XDG_CONFIG_HOME", (dir / ".config").string()}};
  support::ChildRequest compositor;
  compositor.program = "weston";
  compositor.arguments = {"--backend=x11-backend.so", "--use-pixman", "--socket=wayland-mosaiko",
                          "--no-config", "--idle-time=0"};
  compositor.environment = common;
  compositor.environment.emplace_back("DISPLAY", x.display());
  compositor.environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
  compositor.standardError = dir / "weston.log";
  support::ChildProcess weston(compositor);
  ASSERT_TRUE(weston.started());
  const auto socketDeadline = std::chrono::steady_clock::now() + 30s;
  while (!std::filesystem::exists(dir / "runtime/wayland-mosaiko") && weston.running() &&
         std::chrono::steady_clock::now() < socketDeadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "runtime/wayland-mosaiko"))
      << "weston did not start: " << support::readFile(dir / "weston.log").value_or("");

  support::ChildRequest request;
  request.program = MOSAIKO_BINARY;
  request.environment = common;
  request.environment.insert(request.environment.end(), {{"DISPLAY", std::nullopt},
                                                         {"WAYLAND_DISPLAY", "wayland-mosaiko"},
                                                         {"WAYLAND_DEBUG", "1"},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"}});
  request.workingDirectory = dir.path();
  request.standardError = dir / "stderr.txt";
  support::ChildProcess run(request);
  ASSERT_TRUE(run.started());
  // libwayland names an object xdg_toplevel@35 up to 1.22 and xdg_toplevel#35 from 1.23 on.
  const std::regex appId(R"re(-> xdg_toplevel[@#]\d+\.set_app_id\("([^"]*)"\))re");
  std::smatch found;
  std::string log;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (run.running() && std::chrono::steady_clock::now() < deadline) {
    log = support::readFile(dir / "stderr.txt").value_or("");
    if (std::regex_search(log, found, appId)) break;
    std::this_thread::sleep_for(50ms);
  }
  // The last requests say where the window stopped; the first are only the registry.
  constexpr std::size_t shown = 4000;
  ASSERT_FALSE(found.empty()) << "no xdg_toplevel.set_app_id; " << describe(run.end()) << "\n"
                              << (log.size() > shown ? "...\n" + log.substr(log.size() - shown) : log)
                              << "\nweston: " << support::readFile(dir / "weston.log").value_or("");
  EXPECT_EQ(found[1].str(), "io.github.mosaiko.mosaiko");
  // SIGTERM at the first question ends the run through its end step.
  run.signal(SIGTERM);
  const auto end = run.waitFor(30s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exitStatus, 0) << describe(end);
}

}  // namespace
