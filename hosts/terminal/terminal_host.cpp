#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "hosts/common/startup_text.h"
#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/tmux_client.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// Terminals answer at once, and the query ends as soon as they have; the bound only waits
// out one that never answers, and holds a round trip of 1.5 s over a slow link with room to
// spare. A later answer is swallowed as input.
constexpr auto queryTimeout = std::chrono::milliseconds(2500);
// Whatever a terminal prints of a query it does not know (urxvt prints kitty's) is erased.
constexpr std::string_view eraseScreen = "\x1b[H\x1b[2J";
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
  removePictureNow();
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
  colourDepth_ = colourDepthFrom(std::getenv("COLORTERM"));
  // Asked on the alternate screen, which the console is drawn on next: nothing the query
  // leaves there is ever seen on the user's own screen.
  modes_.enterScreen();
  queryTerminal();
  readTerminalSize();
}

void TerminalHost::queryTerminal() {
  replies_ =
      ask(startupQuery(insideMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"))) +
          std::string(eraseScreen));
  if (replies_.cursorStyle) modes_.knowCursorStyle(*replies_.cursorStyle);
  // A multiplexer answers for itself. tmux knows whether its client's terminal shows sixel;
  // GNU screen passes no sixel image on.
  const char* tmux = std::getenv("TMUX");
  const char* sty = std::getenv("STY");
  insideTmux_ = tmux && *tmux;
  if (replies_.sixel && tmux && *tmux) replies_.sixel = tmuxClientShowsSixel();
  if (sty && *sty) replies_.sixel = false;
}

// A terminal that answered before answers again; one that did not keeps its last answers.
void TerminalHost::askLimitsAgain() {
  if (!replies_.deviceAttributes) return;
  const StartupReplies now = ask(limitsQuery());
  if (now.sixelLimit) replies_.sixelLimit = now.sixelLimit;
  if (now.textArea) replies_.textArea = now.textArea;
  if (now.cell) replies_.cell = now.cell;
}

StartupReplies TerminalHost::ask(const std::string& query) {
  writeAll(outputFd_, query);
  const auto deadline = Clock::now() + queryTimeout;
  StartupReplies replies;
  std::string input;
  for (;;) {
    takeStartupReplies(input, replies);
    if (replies.deviceAttributes) break;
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
  input_ += input;
  return replies;
}

// The kernel's idea of the size first; where it has no pixels, the terminal's reports: a
// cell's size scaled to the cells now there, else the text area as it was at the start.
void TerminalHost::readTerminalSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
  columns_ = size.ws_col;
  rows_ = size.ws_row;
  widthPixels_ = size.ws_xpixel;
  heightPixels_ = size.ws_ypixel;
  if (widthPixels_ > 0 && heightPixels_ > 0) return;
  if (replies_.cell) {
    widthPixels_ = replies_.cell->width * columns_;
    heightPixels_ = replies_.cell->height * rows_;
  } else if (replies_.textArea) {
    widthPixels_ = replies_.textArea->width;
    heightPixels_ = replies_.textArea->height;
  }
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
  if (events.suspended) {
    suspend();  // which draws again once continued
  } else if (events.continued) {
    modes_.reapply();
  }
  if (events.resized) askLimitsAgain();
  if (events.resized || (events.continued && !events.suspended)) {
    readTerminalSize();
    if (showing_) clearScreen();
  }
}

void TerminalHost::suspend() {
  const bool raw = modes_.raw();
  const bool screen = modes_.onScreen();
  {
    const SigttouBlocked restoring;  // the shell may have the terminal already
    removePictureNow();
    modes_.leaveScreen();
    modes_.leaveRaw();
  }
  terminalSignals_->stop();
  // Ended while stopped (the shell's kill sends SIGTERM with SIGCONT): the end step follows,
  // with nothing to draw first.
  stopSignals_->deliverTo(pc::machine());
  if (pc::machine().powerOffRequested()) return;
  // Continued: the shell had the terminal meanwhile.
  if (raw) modes_.enterRaw();
  if (screen) modes_.enterScreen();
  readTerminalSize();
  if (showing_) clearScreen();
}

// Cleared in the PC's colours; every cell is drawn again, as a terminal without
// background colour erase clears to its own.
void TerminalHost::clearScreen() {
  std::string out;
  removePicture(out);
  out += pcColours(colourDepth_, pc::machine().palette());
  out += "\x1b[H\x1b[2J";
  writeAll(outputFd_, out);
  writer_.forget();
  sixelShown_.clear();
  dirty_ = true;
}

void TerminalHost::removePicture(std::string& out) {
  if (!kittyImage_) return;
  out += kittyDeletePicture();
  kittyImage_ = false;
  kittyShown_.clear();
}

void TerminalHost::removePictureNow() {
  std::string out;
  removePicture(out);
  if (!out.empty()) writeAll(outputFd_, out);
}

void TerminalHost::modeChanging(pc::VideoMode, pc::VideoMode) {
  if (capture_) capture_->snapshot(pc::machine());
}

void TerminalHost::modeChanged(pc::VideoMode now) {
  pressWait_ = false;
  if (now == pc::VideoMode::startupText) {
    // The terminal as it was, for the closing message and the shell after it.
    removePictureNow();
    showing_ = false;
    modes_.leaveScreen();
    leaveOnlyTypingKeysQueued();
    modes_.leaveRaw();
    return;
  }
  // Ending: nothing more is shown, and from the background (killed while stopped) setting
  // the terminal up again would only stop the process once more.
  if (pc::machine().powerOffRequested()) return;
  modes_.enterRaw();
  modes_.enterScreen();
  showing_ = true;
  clearScreen();
  presentIfDue();
}

void TerminalHost::keyWaitBegins() {
  takeSignals();
  // Keys already in the terminal's queue were pressed before the wait began: they join
  // input_ ahead of the wait's own. One that comes while the screen is being drawn for the
  // wait already counts.
  pressWait_ = true;
  if (!gone_ && !takeQueuedInput()) endRun();
  heldBeforeWait_ = input_.size();
  typedAheadBytes_ = 0;
  if (capture_) capture_->snapshot(pc::machine());
  if (showing_) present();
}

// The run's first frame waits a refresh, as if the screen had just been shown: a run quicker
// than that goes out as one frame, and none goes out that only clears what the next draws
// over (the walk's first block blanks the whole picture).
void TerminalHost::expectUpdates(int count, double buildTimeShare) {
  const Clock::time_point now = Clock::now();
  pacer_.expect(count, buildTimeShare, now);
  pacer_.presented(now);
}

void TerminalHost::writeStartupText(std::string_view cp437) {
  // The start-up query left the terminal on the alternate screen.
  if (!showing_) modes_.leaveScreen();
  writeAll(outputFd_, startupTextToUtf8(cp437));
}

void TerminalHost::beep() { writeAll(outputFd_, "\a"); }

}  // namespace hosts
