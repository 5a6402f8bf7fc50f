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

// The longest the program keeps the browser from its turn, which is when it repaints and takes
// input: a task shorter than this goes unnoticed, and each turn costs about a frame.
constexpr auto longestTurn = std::chrono::milliseconds(50);
// Well under a millisecond of updates goes by on one reading of the clock, which is a call
// out to the browser that costs as much as dozens of the walk's updates.
constexpr unsigned updatesPerClockRead = 512;

}  // namespace

WebHost::WebHost(double buildTimeSeconds) : pacer_(buildTimeSeconds, 60.0) {}

void WebHost::present() {
  if (pc::machine().mode() == pc::VideoMode::startupText && startupScreen_) {
    paintTextFrame(*startupScreen_, pc::machine().palette(), frame_);
  } else {
    paintFrame(pc::machine(), frame_);
  }
  page::present(frame_);
  pacer_.presented(page::now());
  dirty_ = false;
  // Whatever changes next must make the canvas stale again.
  pc::machine().leaveChangesUntold(0);
}

void WebHost::presentIfDue() {
  if (dirty_ && pacer_.frameDue(page::now())) present();
}

void WebHost::noteTime(Clock::time_point now) {
  lastUpdateTime_ = now;
  // At a new time an update may meet a new answer.
  pc::machine().leaveChangesUntold(0);
}

void WebHost::yieldIfLong() {
  if (lastUpdateTime_ - lastYield_ < longestTurn) return;
  if (pc::machine().pausesHeld()) {
    owedTurn_ = true;
    pc::machine().owePause();
    return;
  }
  handOverTurn();
}

void WebHost::handOverTurn() {
  if (dirty_) present();
  page::yieldBriefly();
  lastYield_ = page::now();
  noteTime(lastYield_);
}

void WebHost::sleepUntilFrame(Clock::time_point due) {
  const auto wait = std::chrono::duration<double, std::milli>(due - page::now());
  if (wait.count() > 0) page::sleepFor(wait.count());
  lastYield_ = page::now();
  noteTime(lastYield_);
  takeEvents();
  present();
}

void WebHost::takeOwedPause() {
  const std::optional<Clock::time_point> frame = owedFrame_;
  const bool turn = owedTurn_;
  owedFrame_.reset();
  owedTurn_ = false;
  // A frame's sleep hands over the turn too.
  if (frame) {
    sleepUntilFrame(*frame);
  } else if (turn) {
    handOverTurn();
  }
}

void WebHost::pump() {
  takeEvents();
  backlog_.feed();
  presentIfDue();
  noteTime(page::now());
  yieldIfLong();
}

void WebHost::waitForInput() {
  if (dirty_) present();
  bool input = takeEvents();
  input = backlog_.feed() || input;
  while (!input) {
    page::waitForEvent();
    lastYield_ = page::now();
    noteTime(lastYield_);
    input = takeEvents();
    input = backlog_.feed() || input;
  }
}

void WebHost::displayChanged() {
  dirty_ = true;
  // The rest of the loop's step comes before the pause it is owed, and changes nothing of it.
  if (owedFrame_ || owedTurn_) return;
  if (updatesUntilClockRead_ == 0) {
    noteTime(page::now());
    updatesUntilClockRead_ = updatesPerClockRead;
  }
  --updatesUntilClockRead_;
  const bool paced = pacer_.paced();
  const FramePacer::Decision decision = pacer_.onUpdate(lastUpdateTime_);
  if (!decision.present) {
    if (!paced) {
      // Until the clock is read again an unpaced update meets the same answer, no frame and
      // no long turn, so the PC need not even call here: most of a fast walk's host time.
      pc::machine().leaveChangesUntold(updatesUntilClockRead_);
      updatesUntilClockRead_ = 0;
    }
    yieldIfLong();
    return;
  }
  if (!decision.sleepUntil) {
    takeEvents();
    // The browser shows the canvas only in its turn, so the frame is painted when the page
    // next hands the turn over, not now; a fast walk paints once where it would paint often.
    pacer_.presented(page::now());
    yieldIfLong();
    return;
  }
  if (pc::machine().pausesHeld()) {
    owedFrame_ = *decision.sleepUntil;
    pc::machine().owePause();
    return;
  }
  sleepUntilFrame(*decision.sleepUntil);
}

void WebHost::modeChanging(pc::VideoMode from, pc::VideoMode) {
  if (from == pc::VideoMode::startupText) return;
  present();
  page::captureMoment(false);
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
  if (pc::machine().mode() != pc::VideoMode::startupText) page::captureMoment(true);
}

void WebHost::expectUpdates(int count, double buildTimeShare) {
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
  // The canvas holds what was last presented; the screenshot is the display as it stands.
  present();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  page::downloadScreenshot(screenshotName(local, 1));
}

}  // namespace hosts
