#include "hosts/window/window_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "hosts/common/startup_text.h"
#include "hosts/window/display_probe.h"
#include "hosts/window/display_watch.h"
#include "hosts/window/window_scale.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// Signals interrupt nothing while SDL waits for events, so it never waits longer than this.
constexpr int eventWaitMilliseconds = 250;
// Shorter sleeps than this go to the system timer, which is more exact than an event wait.
constexpr auto shortSleep = std::chrono::milliseconds(20);

bool isWindowSystem(std::string_view driver) {
  // SDL settles for a driver that shows nothing where it finds no other. KMS/DRM would take
  // over the console's screen, so it is used only when asked for by name.
  if (driver == "offscreen" || driver == "dummy") return false;
  if (driver == "kmsdrm" || driver == "KMSDRM") {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return chosen && std::string_view(chosen) == driver;
  }
  return true;
}

std::optional<std::string> environment(const char* name) {
  const char* value = SDL_getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// SDL 2 keeps its own errors to itself unless asked (SDL_LogSetPriority); SDL 3 prints them on
// standard error, where the program tells what went wrong in its own words ("Wayland display
// connection closed by server" beside the lost display's line). SDL 2's quiet stands unless
// the user asks SDL for its log.
void keepSdlQuiet() {
  if (SDL_getenv("SDL_LOGGING")) return;
  for (const int category : {SDL_LOG_CATEGORY_ERROR, SDL_LOG_CATEGORY_SYSTEM, SDL_LOG_CATEGORY_AUDIO,
                             SDL_LOG_CATEGORY_VIDEO, SDL_LOG_CATEGORY_RENDER, SDL_LOG_CATEGORY_INPUT}) {
    SDL_LogSetPriority(category, SDL_LOG_PRIORITY_CRITICAL);
  }
}

// The window's class on X11 and its app_id on Wayland: the desktop entry's id, so that docks
// and task bars tie the window to its launcher and its icon. SDL reads both from the
// environment (and the window sets its X11 class from there again, see window_class.h); a
// class the user set there stands.
void nameTheApplication() {
  setenv("SDL_VIDEO_X11_WMCLASS", WindowHost::appId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowHost::appId, 0);
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const HostOptions& options, std::string& whyNoWindow) {
  const DisplayProbe probe = probeDisplays();
  if (!probe.whyNot.empty()) {
    whyNoWindow = probe.whyNot;
    return nullptr;
  }
  // Before SDL opens its connections: Xlib's handlers are the process's.
  installDisplayErrorHandlers();
  nameTheApplication();
  keepSdlQuiet();
  // Only the window system that answered, so that SDL tries no other and its library says
  // nothing on standard error.
  if (!probe.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, probe.videoDriver.c_str());
  // The window needs nothing of XInput 2 (touch, raw motion, pens), and through it SDL 3
  // reports each click twice under a window manager that takes the clicks first (openbox,
  // to raise the window on one): a middle click pasted twice. SDL 2.26 knows no such hint.
  SDL_SetHint("SDL_VIDEO_X11_XINPUT2", "0");
  // The host turns SIGINT and SIGTERM into the PC's own events; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    whyNoWindow = std::string("SDL's video does not start: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !isWindowSystem(driver)) {
    whyNoWindow = std::string("SDL's video driver ") + (driver ? driver : "(none)") + " shows no window";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Where the desktop says it scales by itself: only X11 leaves that to the program; on
  // Wayland the compositor scales the window's points.
  int scale = 1;
  if (std::string_view(driver) == "x11") {
    scale = desktopScale(environment("GDK_SCALE"), environment("QT_SCALE_FACTOR"),
                         probe.xResources ? xftDpi(*probe.xResources) : std::nullopt);
  }
  std::unique_ptr<WindowHost> host(new WindowHost(options, scale));
  host->videoUp_ = true;
  if (!host->openWindow()) {
    whyNoWindow = std::string("SDL cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  return host;
}

WindowHost::WindowHost(const HostOptions& options, int desktopScale)
    : options_(options),
      desktopScale_(desktopScale),
      fullscreen_(options.fullscreen),
      pacer_(options.buildTimeSeconds, 60.0),
      // A run from the desktop has no terminal to keep the closing message.
      ownStartupScreen_(isatty(STDOUT_FILENO) == 0),
      signals_(std::make_unique<StopSignals>()) {
  if (options_.captureDir) capture_ = std::make_unique<Capture>(*options_.captureDir);
}

WindowHost::~WindowHost() {
  closeWindow();
  beeper_.close();
  signals_.reset();
  // With the window gone, SDL's video is left as it is: shutting it down would tear the
  // window down after all.
  if (!displayGone_) SDL_Quit();
}

bool WindowHost::openWindow() {
  if (displayGone_) return false;
  if (!videoUp_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoUp_ = true;
  }
  window_ = SdlWindow::create(fullscreen_, desktopScale_, SDL_getenv("SDL_VIDEO_X11_WMCLASS"));
  if (window_) presenter_ = std::make_unique<Presenter>(window_->renderer());
  if (!window_ || !presenter_->ready()) {
    closeWindow();
    return false;
  }
  watch_ = std::make_unique<DisplayWatch>(window_->window());
  DisplayWatch::listen();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  pacer_.setRefreshHz(window_->refreshHz());
  showPointerUnlessFullscreen();
  SDL_StartTextInput();
  // Show the window's first frame at once rather than whatever the system leaves in it.
  present();
  return true;
}

void WindowHost::closeWindow() {
  if (displayGone_) {
    // Tearing the window down would only meet more errors about it. The process ends soon
    // and takes everything with it.
    static_cast<void>(presenter_.release());
    static_cast<void>(window_.release());
    static_cast<void>(watch_.release());
    videoUp_ = false;
    return;
  }
  presenter_.reset();
  if (window_) fullscreen_ = window_->isFullscreen();
  window_.reset();
  if (watch_) watch_->settle();
  watch_.reset();
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp_ = false;
}

bool WindowHost::displayLost() {
  if (displayGone_) return true;
  const DisplayLoss loss = watch_ ? watch_->loss() : DisplayLoss::none;
  if (loss == DisplayLoss::none) return false;
  displayGone_ = true;
  std::fprintf(stderr, "%s\n", lossLine(loss));
  closeWindow();
  pc::machine().requestPowerOff();
  return true;
}

bool WindowHost::supports(pc::VideoMode) const { return true; }

void WindowHost::present() {
  if (!presenter_ || displayLost()) return;
  if (pc::machine().mode() == pc::VideoMode::startupText && startupScreen_) {
    paintTextScreen(*startupScreen_, pc::machine().palette(), pixels_);
  } else {
    paintScreen(pc::machine(), pixels_);
  }
  presenter_->present(pixels_);
  pacer_.presented(Clock::now());
  dirty_ = false;
}

void WindowHost::presentIfDue() {
  if (dirty_ && pacer_.frameDue(Clock::now())) present();
}

bool WindowHost::takeSignals() {
  if (!signals_->deliverTo(pc::machine())) return false;
  // A break discards what was typed ahead, pasted text too.
  backlog_.clear();
  return true;
}

void WindowHost::showTitle(const std::string& title) {
  constexpr auto shown = std::chrono::seconds(4);
  if (!window_) return;
  SDL_SetWindowTitle(window_->window(), title.c_str());
  titleUntil_ = Clock::now() + shown;
}

void WindowHost::restoreTitleIfDue() {
  if (!titleUntil_ || Clock::now() < *titleUntil_) return;
  titleUntil_.reset();
  if (window_) SDL_SetWindowTitle(window_->window(), SdlWindow::title);
}

void WindowHost::showPointerUnlessFullscreen() {
  if (window_) showPointer(!window_->fillsTheScreen());
}

void WindowHost::showPointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void WindowHost::toggleFullscreen() {
  if (!window_) return;
  const bool toFullscreen = !window_->fillsTheScreen();
  // The pointer first: where the switch waits for the window manager, a pointer changed
  // after it would stand over the full screen, or be missing from the window, meanwhile.
  showPointer(!toFullscreen);
  // SDL leaves only a full screen it knows of, and the window manager's own (wmctrl, i3's
  // Alt+f) it does not: it is made SDL's first.
  if (!toFullscreen && !window_->isFullscreen()) window_->setFullscreen(true);
  window_->setFullscreen(toFullscreen);
  // Where the window manager refused, the pointer follows what it made.
  showPointerUnlessFullscreen();
  dirty_ = true;
}

void WindowHost::pump() {
  takeSignals();
  if (!window_ || displayLost()) return;
  drainEvents();
  backlog_.feed();
  restoreTitleIfDue();
  presentIfDue();
}

void WindowHost::waitForInput() {
  if (takeSignals()) return;
  if (!window_) {
    // Nothing can type into a window that is gone; end the run rather than hang.
    pc::machine().requestPowerOff();
    return;
  }
  if (displayLost()) return;
  if (dirty_) present();
  bool input = drainEvents();
  input = backlog_.feed() || input;
  while (!input && !pc::machine().powerOffRequested()) {
    SDL_Event event{};
    if (nextEvent(event, eventWaitMilliseconds)) {
      input = handleEvent(event);
      input = drainEvents() || input;
    }
    input = takeSignals() || input;
    if (displayLost()) return;
    restoreTitleIfDue();
    // Exposed or resized while waiting.
    if (dirty_ && window_) present();
  }
}

void WindowHost::sleepUntil(Clock::time_point until) {
  for (;;) {
    takeSignals();
    if (pc::machine().powerOffRequested() || !window_ || displayLost()) return;
    const auto now = Clock::now();
    if (now >= until) return;
    const auto remaining = until - now;
    if (remaining <= shortSleep) {
      std::this_thread::sleep_until(until);
      return;
    }
    // A long pause between frames of a slow build: stay responsive to the window meanwhile.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(remaining - shortSleep / 2);
    SDL_Event event{};
    if (nextEvent(event, static_cast<int>(std::clamp<long long>(wait.count(), 1, eventWaitMilliseconds)))) {
      handleEvent(event);
    }
    restoreTitleIfDue();
  }
}

void WindowHost::displayChanged() {
  dirty_ = true;
  if (!window_) return;
  const FramePacer::Decision decision = pacer_.onUpdate(Clock::now());
  if (!decision.present) return;
  if (decision.sleepUntil) sleepUntil(*decision.sleepUntil);
  takeSignals();
  if (pc::machine().powerOffRequested() || !window_) return;
  drainEvents();
  if (window_) present();
}

void WindowHost::modeChanging(pc::VideoMode, pc::VideoMode) {
  if (capture_) capture_->snapshot(pc::machine());
}

void WindowHost::modeChanged(pc::VideoMode now) {
  dirty_ = true;
  if (now == pc::VideoMode::startupText) {
    if (ownStartupScreen_ && window_ && !displayGone_) {
      // The terminal's stand-in: blank, the cursor at the top left.
      startupScreen_.emplace(pc::Machine::consoleColumns, pc::Machine::text3Rows);
      return;
    }
    closeWindow();
    return;
  }
  startupScreen_.reset();
  startupTextShown_ = false;
  if (!window_ && !openWindow()) {
    // The window system went away between modes; nothing can show the PC any more.
    pc::machine().requestPowerOff();
    return;
  }
  presentIfDue();
}

void WindowHost::keyWaitBegins() {
  takeSignals();
  if (capture_) capture_->snapshot(pc::machine());
  if (!window_ || displayLost()) return;
  drainEvents();
  present();
}

void WindowHost::expectUpdates(int count, double buildTimeShare) {
  pacer_.expect(count, buildTimeShare, Clock::now());
}

void WindowHost::writeStartupText(std::string_view cp437) {
  const std::string utf8 = startupTextToUtf8(cp437);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
  if (startupScreen_) {
    typeStartupText(*startupScreen_, cp437);
    startupTextShown_ = true;
    dirty_ = true;
  }
}

void WindowHost::beep() { beeper_.beep(); }

void WindowHost::programReturned() {
  if (!startupScreen_ || !startupTextShown_ || !window_ || displayGone_) {
    closeWindow();
    return;
  }
  // What the end step printed stays in view until the user has seen it: a key, a click or
  // a close. What was pressed before it showed does not count.
  pc::Machine& pc = pc::machine();
  present();
  drainEvents();
  backlog_.clear();
  const std::uint64_t pressesBefore = pc.pressCount();
  bool clicked = false;
  while (!clicked && pc.pressCount() == pressesBefore && !pc.powerOffRequested()) {
    SDL_Event event{};
    if (nextEvent(event, eventWaitMilliseconds)) {
      clicked = event.type == SDL_MOUSEBUTTONDOWN;
      handleEvent(event);
    }
    takeSignals();
    if (displayLost()) break;
    restoreTitleIfDue();
    if (dirty_ && window_) present();
  }
  closeWindow();
}

}  // namespace hosts
