#pragma once
// The fixture of the window tests: an X server of the test's own (and, for the desktop
// tests, openbox on it), a work folder holding logo.bmp, and the real binary run there in
// its window with --capture. Keys come from the X server's keyboard as a user's would; every wait polls
// with a generous deadline, so that a loaded machine slows the tests down but fails none.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace support {

std::string describe(const std::optional<ChildEnd>& end);

enum class Desktop { bare, openbox };

class WindowRun : public ::testing::Test {
 protected:
  // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
  explicit WindowRun(Desktop desktop = Desktop::bare, std::string screen = "1024x768x24")
      : desktop_(desktop), screen_(std::move(screen)) {}
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path capture() const { return work_ / "capture"; }
  std::filesystem::path captured(const std::string& name) const { return capture() / name; }
  EnvironmentChanges displayEnvironment() const;

  struct Start {
    std::vector<std::string> options;  // after --capture DIR
    bool withCapture = true;
    EnvironmentChanges environment;
  };
  // Starts the window run in the work folder.
  void startMosaiko(const Start& start);
  void startMosaiko(const std::vector<std::string>& options = {}) { startMosaiko(Start{options, true, {}}); }

  std::vector<unsigned long> windowsOfMosaiko() const;
  // Waits until the run's window is mapped and has the keyboard focus; 0 if that does not
  // happen in time.
  unsigned long awaitFocusedWindow();
  std::string windowName(unsigned long window) const;

  // Keys go to the focused window, as a user's would: text typed by xdotool, keys and
  // chords ("ctrl+F5") pressed by keycode.
  void type(const std::string& text) { xdotool({"type", "--delay", "20", text}); }
  void press(const std::string& chord);
  void xdotool(const std::vector<std::string>& arguments);

  // True once the file exists; false if the run ends or `limit` passes first.
  bool awaitFile(const std::filesystem::path& file,
                 std::chrono::milliseconds limit = std::chrono::seconds(60));
  bool awaitCapture(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return awaitFile(captured(name), limit);
  }

  // What the window shows, read from its pixels, for the waits on the console and the walk.
  // The console's rows are 16 pixels high; the questions stand below the introduction.
  static constexpr int nameRowTop = 9 * 16;
  static constexpr int qualityRowTop = 10 * 16;
  // Waits until the window shows `text` in the row whose pixels start at `top`, and nothing in
  // the row's cells behind it but the cursor at `cursorColumn` (-1: none).
  bool awaitRow(unsigned long window, int top, const std::string& text, int cursorColumn = -1);
  // Waits until the row begins with `text`, whatever follows it (a blinking cursor).
  bool awaitRowBeginning(unsigned long window, int top, const std::string& text);
  // What xdotool says of the window's position and size, and a wait until its size is `size`
  // ("640x480").
  std::string geometryOf(unsigned long window);
  bool awaitGeometry(unsigned long window, const std::string& size);
  // Waits until the window shows a captured 320x200 picture, filling it, or until it shows
  // something else after having shown it: the walk drawing over the two-tone picture.
  bool awaitPicture(unsigned long window, const RgbImage& picture);
  bool awaitPictureLeft(unsigned long window, const RgbImage& picture);
  // Starts the walk from the two-tone picture (002.png) and waits until the window shows
  // it begun.
  void beginTheWalk(unsigned long window);
  // Waits until the window's pixels, read again and again, pass `shows`; false if the run
  // ends or a minute passes first.
  bool awaitWindow(unsigned long window, const std::function<bool(const RgbImage&)>& shows);
  // Whether the run still waits once its window has taken every event sent so far: it has
  // answered a ping, it runs, and the capture of the next wait is not there.
  void expectStillWaiting(unsigned long window, const std::string& nextCapture);

  // The key script of the dialogue: a quality reply that is asked again, then 3.
  void answerTheDialogue();
  // The run ended with status 0 and printed nothing.
  void expectQuietEnd(const std::optional<ChildEnd>& end);
  // How the run ended, or that it still runs, with what it printed: for a failed test.
  std::string ending();

  Desktop desktop_;
  std::string screen_;
  TempDir work_;
  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::unique_ptr<ChildProcess> mosaiko_;
};

}  // namespace support
