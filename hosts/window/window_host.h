#pragma once
// The default host: the PC's display in an SDL window, its keyboard from the window's key
// events, its beep through SDL audio. The start-up text mode is the user's terminal, so
// text printed there goes to standard output and restoring that mode closes the window.
// Where standard output is no terminal (a run from the desktop), the window stays to show
// what the end step printed there, until a key, a click or a close.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "hosts/common/capture.h"
#include "hosts/common/frame_pacer.h"
#include "hosts/common/key_backlog.h"
#include "hosts/common/options.h"
#include "hosts/common/screen_pixels.h"
#include "hosts/common/stop_signals.h"
#include "hosts/window/beeper.h"
#include "hosts/window/presenter.h"
#include "hosts/window/sdl_window.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"
#include "pc/text_grid.h"

namespace hosts {

class DisplayWatch;

class WindowHost final : public pc::HostLink {
 public:
  // The desktop id: the window's class and app_id, the desktop entry's name.
  static constexpr const char* appId = MOSAIKO_APP_ID;

  // Opens the window (black at first); nullptr when no window system is reachable, and then
  // `whyNoWindow` says why. SIGINT and SIGTERM are this host's from here until it is destroyed.
  static std::unique_ptr<WindowHost> open(const HostOptions& options, std::string& whyNoWindow);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool supports(pc::VideoMode mode) const override;
  void pump() override;
  void waitForInput() override;
  void displayChanged() override;
  void modeChanging(pc::VideoMode from, pc::VideoMode to) override;
  void modeChanged(pc::VideoMode now) override;
  void keyWaitBegins() override;
  void expectUpdates(int count, double buildTimeShare) override;
  void writeStartupText(std::string_view cp437) override;
  void beep() override;
  void programReturned() override;

 private:
  using Clock = FramePacer::Clock;

  WindowHost(const HostOptions& options, int desktopScale);

  bool openWindow();
  void closeWindow();
  void present();
  void presentIfDue();
  void sleepUntil(Clock::time_point until);
  // Hands a pending signal to the PC; true if there was one.
  bool takeSignals();
  // Ends the run once the window or the display has gone from under the host; true then.
  bool displayLost();
  void showTitle(const std::string& title);
  void restoreTitleIfDue();
  void showPointerUnlessFullscreen();
  void showPointer(bool shown);
  void toggleFullscreen();

  // Input (window_input.cpp).
  // The next of SDL's events, waiting up to `milliseconds` for one (0: not at all); false if
  // none came, or if the window or the display is gone.
  bool nextEvent(SDL_Event& event, int milliseconds);
  // Handles every event already waiting; true if one of them was input for the PC.
  bool drainEvents();
  bool handleEvent(const SDL_Event& event);
  bool handleKeyDown(const SDL_KeyboardEvent& key);
  bool handleKeyUp(const SDL_KeyboardEvent& key);
  void handleText(const SDL_TextInputEvent& text);
  void handleWindowEvent(const SDL_WindowEvent& window);
  void handleMouse(int windowX, int windowY);
  bool handleMouseButton(const SDL_MouseButtonEvent& button);
  bool handleDrop(const SDL_DropEvent& drop);
  void takeScreenshot();
  // Types text from the clipboard or the primary selection into the reply being edited.
  bool paste(const char* utf8);

  HostOptions options_;
  int desktopScale_ = 1;
  bool fullscreen_ = false;
  bool videoUp_ = false;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<DisplayWatch> watch_;
  bool displayGone_ = false;  // nothing of SDL's video may be touched any more
  ScreenPixels pixels_;
  FramePacer pacer_;
  bool dirty_ = true;          // the screen changed since it was last presented
  std::uint8_t lastScan_ = 0;  // of the key whose text is about to arrive
  // A modifier pressed with no other key after it: it counts as a press once released.
  std::optional<SDL_Scancode> loneModifier_;
  KeyBacklog backlog_;
  std::optional<Clock::time_point> titleUntil_;
  // The start-up text mode's screen, where no terminal shows what is printed there.
  bool ownStartupScreen_ = false;
  std::optional<pc::TextGrid> startupScreen_;
  bool startupTextShown_ = false;
  Beeper beeper_;
  std::unique_ptr<Capture> capture_;
  std::unique_ptr<StopSignals> signals_;
};

}  // namespace hosts
