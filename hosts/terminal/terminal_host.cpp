#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "hosts/common/startup_text.h"
#include "hosts/terminal/device_attributes.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// Terminals answer at once; over a slow link a late answer is swallowed as input instead.
constexpr auto probeTimeout = std::chrono::milliseconds(150);
// Text cells change little from frame to frame; a terminal over SSH is not a monitor.
constexpr double terminalFramesPerSecond = 30.0;

bool canAddressCursor() {
  const char* term = std::getenv("TERM");
  return term && *term && std::string_view(term) != "dumb";
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(const HostOptions& options) {
  if (!canAddressCursor()) return nullptr;
  std::unique_ptr<TerminalHost> host(new TerminalHost(options));
  if (!host->modes_.attach(host->inputFd_, host->outputFd_)) return nullptr;
  host->start();
  return host;
}

TerminalHost::TerminalHost(const HostOptions& options)
    : options_(options), pacer_(options.buildTimeSeconds, terminalFramesPerSecond) {
  if (options_.captureDir) capture_ = std::make_unique<Capture>(*options_.captureDir);
}

TerminalHost::~TerminalHost() {
  modes_.leaveScreen();
  modes_.leaveRaw();
  terminalSignals_.reset();
  stopSignals_.reset();
}

void TerminalHost::start() {
  stopSignals_ = std::make_unique<StopSignals>();
  terminalSignals_ = std::make_unique<TerminalSignals>();
  // Raw from here on, so that keys typed before the console appears are not echoed.
  modes_.enterRaw();
  readTerminalSize();
  probeGraphics();
}

void TerminalHost::probeGraphics() {
  writeAll(outputFd_, deviceAttributesQuery);
  const auto deadline = Clock::now() + probeTimeout;
  std::string input;
  for (;;) {
    if (const std::optional<DeviceAttributes> reply = findDeviceAttributes(input)) {
      sixel_ = reply->sixel;
      input.erase(reply->begin, reply->length);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd in{inputFd_, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (in.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t got = read(inputFd_, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<std::size_t>(got));
  }
  // Keys typed meanwhile are the user's; a reply that comes later is skipped by the parser.
  unread_ = std::move(input);
}

void TerminalHost::readTerminalSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
  columns_ = size.ws_col;
  rows_ = size.ws_row;
  widthPixels_ = size.ws_xpixel;
  heightPixels_ = size.ws_ypixel;
}

bool TerminalHost::supports(pc::VideoMode) const { return true; }

void TerminalHost::endRun() {
  gone_ = true;
  pc::machine().requestPowerOff();
}

void TerminalHost::takeSignals() {
  if (stopSignals_) stopSignals_->deliverTo(pc::machine());
  if (!terminalSignals_) return;
  const TerminalEvents events = terminalSignals_->take();
  if (events.hangup) pc::machine().requestPowerOff();
  if (events.continued) modes_.reapply();
  if (events.resized || events.continued) {
    readTerminalSize();
    if (showing_) clearScreen();
  }
}

void TerminalHost::clearScreen() {
  writeAll(outputFd_, "\x1b[H\x1b[2J");
  writer_.cleared(columns_, rows_);
  sixelShown_.clear();
  dirty_ = true;
}

void TerminalHost::modeChanging(pc::VideoMode, pc::VideoMode) {
  if (capture_) capture_->snapshot(pc::machine());
}

void TerminalHost::modeChanged(pc::VideoMode now) {
  pressWait_ = false;
  if (now == pc::VideoMode::startupText) {
    // The terminal as it was, for the closing message and the shell after it.
    showing_ = false;
    modes_.leaveScreen();
    modes_.leaveRaw();
    return;
  }
  modes_.enterRaw();
  modes_.enterScreen();
  showing_ = true;
  clearScreen();
  presentIfDue();
}

void TerminalHost::keyWaitBegins() {
  takeSignals();
  // Keys already in the terminal's queue were pressed before the wait began; one that comes
  // while the screen is being drawn for the wait already counts.
  pressWait_ = true;
  bytesBeforeWait_ = std::max(0, pendingInputBytes());
  typedAheadBytes_ = 0;
  if (capture_) capture_->snapshot(pc::machine());
  if (showing_) present();
}

void TerminalHost::expectUpdates(int count, double buildTimeShare) {
  pacer_.expect(count, buildTimeShare, Clock::now());
}

void TerminalHost::writeStartupText(std::string_view cp437) { writeAll(outputFd_, startupTextToUtf8(cp437)); }

void TerminalHost::beep() { writeAll(outputFd_, "\a"); }

}  // namespace hosts
