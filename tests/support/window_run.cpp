/*
 * Runs the program under test on a private X server and watches it from outside. SetUp builds the
 * screen and a work folder, startMosaiko launches the binary there, and the await functions poll
 * the window's pixels, xdotool's answers or the capture folder until a condition holds or time
 * runs out. Keys take the same route as a user's, through the server's keyboard focus, so a test
 * waits for the focused window before it types. The run's output goes to files in the work folder,
 * which ending and expectQuietEnd read back. TearDown takes things down from the program to the
 * server.
 */
#include "support/window_run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "support/capture_files.h"
#include "support/x11_requests.h"
#include "support/x_keys.h"

namespace support {

using namespace std::chrono_literals;

std::string describe(const std::optional<ChildEnd>& end) {
  if (!end) return "still running";
  // The signal is asked about first, so an exit status is reported only for a child that no signal
  // ended.
  if (end->killedBySignal != 0) return "killed by signal " + std::to_string(end->killedBySignal);
  return "exit status " + std::to_string(end->exitStatus);
}

void WindowRun::SetUp() {
  // GTEST_SKIP returns from SetUp and the test body is not run. The tools are looked for before
  // the server is started, so a skipped test launches nothing.
  if (!findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  if (!findOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  if (desktop_ == Desktop::openbox && !findOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
  xvfb_ = std::make_unique<XvfbSession>(std::chrono::milliseconds(10000), screen_);
  ASSERT_TRUE(xvfb_->ready()) << xvfb_->problem();
  std::filesystem::create_directory(capture());
  std::filesystem::create_directory(work_ / "home");
  std::filesystem::copy_file(std::filesystem::path(MOSAIKO_SAMPLES_DIR) / "logo.bmp", work_ / "logo.bmp");
  if (desktop_ == Desktop::openbox) {
    ChildRequest request;
    request.program = "openbox";
    // Its settings and cache in the test's own home, not the user's.
    request.environment = displayEnvironment();
    request.workingDirectory = work_.path();
    // Now and then openbox gives up at its start on a loaded machine; another one is started.
    bool ready = false;
    // Up to three attempts of 20 s each. A program that cannot be started at all fails the test at
    // once; only one that starts and never announces itself is replaced.
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
      windowManager_ = std::make_unique<ChildProcess>(request);
      ASSERT_TRUE(windowManager_->started());
      ready = awaitWindowManager(xvfb_->display(), 20s);
    }
    ASSERT_TRUE(ready) << "openbox did not take charge of the screen; " << xvfb_->state();
  }
}

void WindowRun::TearDown() {
  // googletest calls TearDown after a skipped or failed SetUp too, so any of the three pointers
  // may still be null; reset accepts that. The server goes last because the other two are its
  // clients.
  mosaiko_.reset();  // kills and reaps a run that is still going
  windowManager_.reset();
  xvfb_.reset();
}

EnvironmentChanges WindowRun::displayEnvironment() const {
  const std::string home = (work_ / "home").string();
  // Before the server exists DISPLAY is an empty string, so the function can be called at any
  // time. The two configuration folders lie under the work folder's home, which keeps the user's
  // own settings out of the run.
  return {{"DISPLAY", xvfb_ ? xvfb_->display() : std::string()},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_CACHE_HOME", home + "/.cache"},
          {"XDG_PICTURES_DIR", std::nullopt}};
}

void WindowRun::startMosaiko(const Start& start) {
  ChildRequest request;
  request.program = MOSAIKO_BINARY;
  if (start.withCapture) request.arguments = {"--capture", capture().string()};
  // The test's options come after the capture folder: options of {"x"} give --capture, the folder,
  // then x.
  request.arguments.insert(request.arguments.end(), start.options.begin(), start.options.end());
  request.environment = displayEnvironment();
  // In a sanitizer build, no leak check for the window runs: Mesa's software driver is
  // unloaded before the check at exit, which leaves what its globals held unreachable and
  // its allocation stacks without a library name for a suppression to match. The headless
  // runs keep the leak check for the program's own code.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  // Sanitizer options are separated by colons and a later one wins, so appending keeps what the
  // caller set and still turns the leak check off: "halt_on_error=1" becomes
  // "halt_on_error=1:detect_leaks=0".
  request.environment.emplace_back("ASAN_OPTIONS",
                                   std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0");
  request.environment.insert(request.environment.end(), start.environment.begin(), start.environment.end());
  request.workingDirectory = work_.path();
  // The same two names are read by ending and expectQuietEnd; a change here must be made there as
  // well.
  request.standardOutput = work_ / "stdout.txt";
  request.standardError = work_ / "stderr.txt";
  mosaiko_ = std::make_unique<ChildProcess>(request);
  ASSERT_TRUE(mosaiko_->started());
}

std::vector<unsigned long> WindowRun::windowsOfMosaiko() const {
  // The search goes by process id, so startMosaiko must have been called before. Windows that are
  // not mapped are left out.
  const auto found = runTool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(mosaiko_->pid())},
                             displayEnvironment());
  std::vector<unsigned long> windows;
  std::istringstream in(found.standardOutput);
  // xdotool prints one decimal id to a line. Reading stops at the first thing that is no number,
  // so empty output gives an empty list.
  for (unsigned long id = 0; in >> id;) windows.push_back(id);
  return windows;
}

unsigned long WindowRun::awaitFocusedWindow() {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  unsigned long window = 0;
  while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
    if (window == 0) {
      const auto windows = windowsOfMosaiko();
      // Only a single visible window is accepted; with none or several the search is repeated.
      // Once found, the id is kept and only the focus is asked for.
      if (windows.size() == 1) window = windows.front();
    }
    if (window != 0) {
      const auto focus = runTool("xdotool", {"getwindowfocus"}, displayEnvironment());
      // Output that is no number parses as 0, which cannot match because window is not 0 here.
      if (std::strtoul(focus.standardOutput.c_str(), nullptr, 10) == window) return window;
    }
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

std::string WindowRun::windowName(unsigned long window) const {
  std::string name =
      runTool("xdotool", {"getwindowname", std::to_string(window)}, displayEnvironment()).standardOutput;
  // Takes off the one line end that xdotool adds, so that a test can compare the bare title.
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

void WindowRun::press(const std::string& chord) {
  // A failed ASSERT leaves only this helper. The calling test carries on with the failure recorded
  // unless it checks for it.
  ASSERT_EQ(pressKeys(xvfb_->display(), chord), "") << chord;
}

void WindowRun::xdotool(const std::vector<std::string>& arguments) {
  // The limit has to cover typing, which pauses 20 ms for each character: 100 characters take
  // about 2 s.
  const auto done = runTool("xdotool", arguments, displayEnvironment(), 60s);
  ASSERT_TRUE(done.end && done.end->exitStatus == 0)
      << "xdotool " << arguments.front() << ": " << describe(done.end);
}

bool WindowRun::awaitFile(const std::filesystem::path& file, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) return true;
    // The run may write the file and exit between the check above and this one, so the file is
    // looked for once more before giving up.
    if (!mosaiko_->running()) return std::filesystem::exists(file);
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

namespace {

// Which of the 80 cells of the text row whose pixels start at `top` show ink; empty if the
// image has no such row.
std::vector<bool> inkedCells(const RgbImage& image, int top) {
  if (image.width < 640 || image.height < top + 16) return {};
  // The text is 80 cells of 8 pixels, 640 in all, centred in a wider window: at a width of 1024 it
  // starts at x = 192.
  const int left = (image.width - 640) / 2;
  std::vector<bool> inked(80, false);
  for (int cell = 0; cell < 80; ++cell) {
    for (int y = top; y < top + 16; ++y) {
      for (int x = cell * 8; x < cell * 8 + 8; ++x) {
        // One pixel with red above 128 marks the whole cell as inked. Green and blue are not
        // looked at, so text needs a strong red part to be seen.
        if (image.at(left + x, y).r > 128) inked[static_cast<std::size_t>(cell)] = true;
      }
    }
  }
  return inked;
}

std::vector<bool> inkOf(const std::string& text) {
  std::vector<bool> inked(80, false);
  // Anything but a space counts as ink: "ab c" gives cells 0, 1 and 3. Which letter stands in a
  // cell is not told, so "logo" and "abcd" look alike to the row waits. Text past 80 characters is
  // dropped.
  for (std::size_t i = 0; i < text.size() && i < inked.size(); ++i) inked[i] = text[i] != ' ';
  return inked;
}

// The window's pixel at the middle of each of the picture's, where the linear step of the
// scaling leaves the colour whole: 320x200 fills the 4:3 window with tall pixels.
bool showsPicture(const RgbImage& window, const RgbImage& picture) {
  if (window.width < picture.width || window.height < picture.height) return false;
  // A difference of up to 2 in each channel is allowed for rounding in the scaling.
  const auto near = [](std::uint8_t a, std::uint8_t b) { return (a > b ? a - b : b - a) <= 2; };
  for (int y = 0; y < picture.height; ++y) {
    // The half aims at the middle of the scaled pixel. With 200 rows shown in 480, row 0 is read
    // at 1 (0.5 * 2.4 = 1.2) and row 199 at 478, so the result stays inside the window.
    const int wy = static_cast<int>((y + 0.5) * window.height / picture.height);
    for (int x = 0; x < picture.width; ++x) {
      const int wx = static_cast<int>((x + 0.5) * window.width / picture.width);
      const pc::Rgb shown = window.at(wx, wy);
      const pc::Rgb meant = picture.at(x, y);
      if (!near(shown.r, meant.r) || !near(shown.g, meant.g) || !near(shown.b, meant.b)) return false;
    }
  }
  return true;
}

}  // namespace

bool WindowRun::awaitWindow(unsigned long window, const std::function<bool(const RgbImage&)>& shows) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
    const auto image = windowImage(xvfb_->display(), window);
    // An image that could not be read, for instance while the window is not viewable, is no
    // failure; the next round tries again.
    if (image && shows(*image)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::string WindowRun::geometryOf(unsigned long window) {
  return runTool("xdotool", {"getwindowgeometry", std::to_string(window)}, displayEnvironment())
      .standardOutput;
}

bool WindowRun::awaitGeometry(unsigned long window, const std::string& size) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // This wait goes by the clock alone and does not ask whether the run is alive.
  while (std::chrono::steady_clock::now() < deadline) {
    if (geometryOf(window).find("Geometry: " + size) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool WindowRun::awaitRow(unsigned long window, int top, const std::string& text, int cursorColumn) {
  std::vector<bool> expected = inkOf(text);
  // The column must be below 80, as the index is not checked. For "logo" with the cursor at 4,
  // cells 0 to 4 must be inked and the other 75 blank. A blinking cursor matches in an image taken
  // while it is lit.
  if (cursorColumn >= 0) expected[static_cast<std::size_t>(cursorColumn)] = true;
  return awaitWindow(window, [&](const RgbImage& image) { return inkedCells(image, top) == expected; });
}

bool WindowRun::awaitRowBeginning(unsigned long window, int top, const std::string& text) {
  const std::vector<bool> expected = inkOf(text);
  // Only as many cells as the text has are compared, at most 80; spaces within the text must still
  // be blank.
  const auto size = static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), expected.size()));
  return awaitWindow(window, [&](const RgbImage& image) {
    const std::vector<bool> inked = inkedCells(image, top);
    // inkedCells returns an empty vector for a window too small for the row, and std::equal would
    // read past its end.
    return !inked.empty() && std::equal(expected.begin(), expected.begin() + size, inked.begin());
  });
}

bool WindowRun::awaitPicture(unsigned long window, const RgbImage& picture) {
  return awaitWindow(window, [&](const RgbImage& image) { return showsPicture(image, picture); });
}

bool WindowRun::awaitPictureLeft(unsigned long window, const RgbImage& picture) {
  // True at once if the picture is not on show, so it means "left" only after awaitPicture has
  // succeeded.
  return awaitWindow(window, [&](const RgbImage& image) { return !showsPicture(image, picture); });
}

void WindowRun::beginTheWalk(unsigned long window) {
  // The capture 002.png must be complete by now; it is read once and not waited for.
  const auto twoTone = readPng(captured("002.png"));
  ASSERT_TRUE(twoTone) << "002.png is not a readable PNG";
  ASSERT_TRUE(awaitPicture(window, *twoTone)) << "the window never showed the two-tone picture; " << ending();
  // Space is pressed only after the picture has been seen. Otherwise the wait below could pass on
  // whatever the window showed before it.
  press("space");
  ASSERT_TRUE(awaitPictureLeft(window, *twoTone)) << "the walk never began; " << ending();
  ASSERT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk is already over";
}

void WindowRun::expectStillWaiting(unsigned long window, const std::string& nextCapture) {
  // The ping comes first: its answer shows that the client has taken the earlier events, so the
  // two checks below see their effect.
  EXPECT_EQ(pingWindow(xvfb_->display(), window), "") << ending();
  EXPECT_TRUE(mosaiko_->running()) << ending();
  EXPECT_FALSE(std::filesystem::exists(captured(nextCapture))) << "the key wait ended";
}

void WindowRun::answerTheDialogue() {
  // Each reply is typed and confirmed without looking at the window in between.
  type("logo");
  press("Return");
  type("abc");
  press("Return");
  type("3");
  press("Return");
}

void WindowRun::expectQuietEnd(const std::optional<ChildEnd>& end) {
  // This must be an ASSERT, since the next line dereferences the value.
  ASSERT_TRUE(end) << "mosaiko is still running";
  EXPECT_EQ(end->exitStatus, 0) << describe(end);
  // An unreadable file turns into "?" and so fails the comparison instead of passing for empty
  // output.
  EXPECT_EQ(readFile(work_ / "stdout.txt").value_or("?"), "");
  EXPECT_EQ(readFile(work_ / "stderr.txt").value_or("?"), "");
}

std::string WindowRun::ending() {
  std::string said = describe(mosaiko_ ? mosaiko_->end() : std::nullopt);
  // What the program printed is added only once it has ended.
  if (mosaiko_ && mosaiko_->running()) return said;
  for (const char* name : {"stdout.txt", "stderr.txt"}) {
    const std::string text = readFile(work_ / name).value_or("");
    if (!text.empty()) said += std::string("; its ") + name + ": " + text;
  }
  return said;
}

}  // namespace support
