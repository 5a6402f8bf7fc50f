#include "hosts/web/web_host.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "hosts/common/screenshot_name.h"
#include "hosts/common/startup_text.h"
#include "hosts/web/browser_keys.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// Well under a millisecond of unpaced updates goes by between two readings of the clock.
constexpr unsigned unpacedUpdatesPerClockRead = 256;
constexpr double usualDisplayRate = 60.0;
// The worker cannot wait for the display as the window does, and its clock is not in step
// with the display's: at the display's own rate, now and then two frames would fall between
// two of the display's, and one would be shown twice as long. At twice the rate, each of the
// display's frames has a new one to show.
constexpr double framesPerDisplayFrame = 2.0;

}  // namespace

WebHost::WebHost(double buildTimeSeconds)
    : pacer_(buildTimeSeconds, framesPerDisplayFrame * usualDisplayRate) {}

void WebHost::present() {
  if (pc::machine().mode() == pc::VideoMode::startupText && startupScreen_) {
    paintTextFrame(*startupScreen_, pc::machine().palette(), frame_);
  } else {
    paintFrame(pc::machine(), frame_);
  }
  page::present(frame_);
  clockRead_ = page::now();
  updatesSinceClockRead_ = 0;
  pacer_.presented(clockRead_);
  dirty_ = false;
}

void WebHost::presentIfDue() {
  if (dirty_ && pacer_.frameDue(page::now())) present();
}

FramePacer::Clock::time_point WebHost::updateTime() {
  if (pacer_.paced() || ++updatesSinceClockRead_ >= unpacedUpdatesPerClockRead) {
    updatesSinceClockRead_ = 0;
    clockRead_ = page::now();
  }
  return clockRead_;
}

void WebHost::sleepUntil(FramePacer::Clock::time_point due) {
  const auto wait = std::chrono::duration<double, std::milli>(due - page::now());
  if (wait.count() > 0) page::sleepFor(wait.count());
}

void WebHost::pump() {
  takeEvents();
  backlog_.feed();
  presentIfDue();
}

void WebHost::waitForInput() {
  if (dirty_) present();
  bool input = takeEvents();
  input = backlog_.feed() || input;
  while (!input) {
    page::waitForEvent();
    input = takeEvents();
    input = backlog_.feed() || input;
  }
}

void WebHost::displayChanged() {
  dirty_ = true;
  const FramePacer::Decision decision = pacer_.onUpdate(updateTime());
  if (!decision.present) return;
  if (decision.sleepUntil) sleepUntil(*decision.sleepUntil);
  takeEvents();
  present();
}

void WebHost::modeChanging(pc::VideoMode from, pc::VideoMode) {
  if (from == pc::VideoMode::startupText) return;
  present();
  page::captureMoment(false, frame_);
}

void WebHost::modeChanged(pc::VideoMode now) {
  dirty_ = true;
  if (now == pc::VideoMode::startupText) {
    // The terminal's stand-in: blank, the cursor at the top left.
    startupScreen_.emplace(pc::Machine::consoleColumns, pc::Machine::text3Rows);
  } else {
    startupScreen_.reset();
  }
  presentIfDue();
}

void WebHost::keyWaitBegins() {
  takeEvents();
  present();
  if (pc::machine().mode() != pc::VideoMode::startupText) page::captureMoment(true, frame_);
}

void WebHost::expectUpdates(int count, double buildTimeShare) {
  const double displayRate = page::displayRate();
  pacer_.setRefreshHz(framesPerDisplayFrame * (displayRate > 0 ? displayRate : usualDisplayRate));
  pacer_.expect(count, buildTimeShare, page::now());
}

void WebHost::writeStartupText(std::string_view cp437) {
  if (!startupScreen_) startupScreen_.emplace(pc::Machine::consoleColumns, pc::Machine::text3Rows);
  typeStartupText(*startupScreen_, cp437);
  dirty_ = true;
}

void WebHost::programReturned() {
  pc::Machine& pc = pc::machine();
  present();
  takeEvents();
  backlog_.clear();
  // What was pressed before the message showed does not count.
  const std::uint64_t pressesBefore = pc.pressCount();
  page::showMessage("mosaiko has ended: a key or a click starts it again");
  bool clicked = false;
  while (!clicked && pc.pressCount() == pressesBefore) {
    page::waitForEvent();
    // Whatever follows the click is the next run's.
    while (!clicked) {
      const page::Event event = page::takeEvent();
      if (event.kind == page::EventKind::none) break;
      clicked = event.kind == page::EventKind::click;
      handle(event);
    }
  }
  page::showMessage("");
  // The next run starts from a blank screen of its own.
  startupScreen_.reset();
}

bool WebHost::takeEvents() {
  bool input = false;
  for (page::Event event = page::takeEvent(); event.kind != page::EventKind::none;
       event = page::takeEvent()) {
    input = handle(event) || input;
  }
  return input;
}

bool WebHost::handle(const page::Event& event) {
  switch (event.kind) {
    case page::EventKind::key: return handleKey(event);
    case page::EventKind::press: pc::machine().keyPressed(std::nullopt); return true;
    case page::EventKind::paste: {
      const KeyBacklog::Typed typed = backlog_.paste(event.text);
      if (typed.refused) beep();
      return typed.input;
    }
    case page::EventKind::drop: return typeDroppedName(event.text);
    case page::EventKind::screenshot: takeScreenshot(); return false;
    case page::EventKind::click:
    case page::EventKind::none: return false;
  }
  return false;
}

bool WebHost::handleKey(const page::Event& event) {
  const bool ctrl = !event.text.empty() && event.text.front() == '1';
  const BrowserKey key = translateBrowserKey(std::string_view(event.text).substr(1), ctrl);
  backlog_.press(key.keystroke);
  if (key.refused) beep();
  return true;
}

bool WebHost::typeDroppedName(std::string_view name) {
  std::error_code ignored;
  const std::filesystem::path here = std::filesystem::current_path(ignored);
  const KeyBacklog::Typed typed = backlog_.typeDroppedFile((here / std::string(name)).string(), here);
  if (typed.refused) beep();
  return typed.input;
}

void WebHost::takeScreenshot() {
  if (pc::machine().mode() == pc::VideoMode::startupText) return;
  // The screenshot is the display as it stands, which the page may not have painted yet.
  present();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  page::downloadScreenshot(screenshotName(local, 1), frame_);
}

}  // namespace hosts
