#include "hosts/terminal/terminal_modes.h"

#include <poll.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#include "hosts/terminal/fatal_signals.h"
#include "hosts/terminal/kitty_graphics.h"

namespace hosts {
namespace {

// Kept outside the object, so that the atexit handler can put the terminal back however the
// process ends.
struct SavedTerminal {
  int inputFd = -1;
  int outputFd = -1;
  bool attached = false;
  termios cooked{};
  bool raw = false;
  bool screen = false;
  bool exitHandlerInstalled = false;
  std::string_view deletePicture;  // made before the signal handlers are installed
  // The cursor's style as the terminal reported it (-1 unknown, and then never changed), the
  // style now shown, and the sequence that puts the reported one back.
  int userCursorStyle = -1;
  int cursorStyle = -1;
  char restoreCursor[16] = {};
  std::size_t restoreCursorLength = 0;
};

SavedTerminal saved;

// Alternate screen (saving the cursor), clear, autowrap off, cursor hidden, bracketed paste.
constexpr std::string_view enterScreenSequence = "\x1b[?1049h\x1b[H\x1b[2J\x1b[?7l\x1b[?25l\x1b[?2004h";
// No bracketed paste, default colours, cursor shown, autowrap on, main screen with its cursor
// back. Where the terminal keeps no alternate screen (GNU screen by default) this screen is
// the user's, so it is first cleared in the user's colours with the cursor at the bottom
// left, as a full-screen program leaves it.
constexpr std::string_view leaveScreenSequence =
    "\x1b[?2004l\x1b[0m\x1b[2J\x1b[999;1H\x1b[?25h\x1b[?7h\x1b[?1049l";

std::string_view cursorRestore() {
  if (saved.cursorStyle == saved.userCursorStyle) return {};
  return std::string_view(saved.restoreCursor, saved.restoreCursorLength);
}

// The cursor's style put back where the run changed it, then the screen left. Only write()
// and poll(): also called from a signal handler.
void writeLeaveScreen() {
  writeAll(saved.outputFd, cursorRestore());
  writeAll(saved.outputFd, leaveScreenSequence);
  saved.cursorStyle = saved.userCursorStyle;
}

// Raw, except that the suspend key (Ctrl+Z) still stops the process, so that it never
// enters the input as a key press; Ctrl+C and Ctrl+\ arrive as keys.
termios rawFrom(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;  // output processing stays: a line feed still starts a new line
}

bool ownsTerminal() { return tcgetpgrp(saved.inputFd) == getpgrp(); }

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// The shell takes the terminal back as soon as it sees the process group stop, which under
// `sh -c` or make is before this process has put the terminal back. So the modes are put
// back from the background too (SIGTTOU blocked), but only while they are still the raw
// ones set here: an interactive shell sets its own, which must stay.
void restoreModes() {
  termios now{};
  if (tcgetattr(saved.inputFd, &now) != 0 || !sameModes(now, rawFrom(saved.cooked))) return;
  tcsetattr(saved.inputFd, TCSANOW, &saved.cooked);
}

// Only write(), poll(), tcgetattr(), tcsetattr() and the signal mask: safe in a signal
// handler too.
void restoreTerminal() {
  if (!saved.attached) return;
  const SigttouBlocked restoring;
  if (saved.screen) {
    // Deletes the picture in a terminal of kitty's protocol; others ignore it.
    writeAll(saved.outputFd, saved.deletePicture);
    writeLeaveScreen();
  }
  if (saved.raw) restoreModes();
  saved.screen = false;
  saved.raw = false;
}

}  // namespace

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, 1000) > 0) continue;
    }
    return;  // the terminal is gone; nothing is left to show anything on
  }
}

SigttouBlocked::SigttouBlocked() {
  sigset_t sigttou;
  sigemptyset(&sigttou);
  sigaddset(&sigttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &sigttou, &before_);
}

SigttouBlocked::~SigttouBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

bool TerminalModes::attach(int inputFd, int outputFd) {
  if (!isatty(inputFd) || !isatty(outputFd)) return false;
  termios cooked{};
  if (tcgetattr(inputFd, &cooked) != 0) return false;
  saved.inputFd = inputFd;
  saved.outputFd = outputFd;
  saved.cooked = cooked;
  saved.attached = true;
  if (!saved.exitHandlerInstalled) {
    std::atexit(restoreTerminal);
    saved.exitHandlerInstalled = true;
  }
  saved.deletePicture = kittyDeletePicture();
  installFatalSignalHandlers(restoreTerminal);
  return true;
}

TerminalModes::~TerminalModes() {
  restoreTerminal();
  removeFatalSignalHandlers();
  saved.attached = false;
}

void TerminalModes::enterRaw() {
  if (!saved.attached || saved.raw) return;
  const termios raw = rawFrom(saved.cooked);
  if (tcsetattr(saved.inputFd, TCSANOW, &raw) == 0) saved.raw = true;
}

void TerminalModes::leaveRaw() {
  if (!saved.attached || !saved.raw) return;
  const SigttouBlocked restoring;
  restoreModes();
  saved.raw = false;
}

bool TerminalModes::raw() const { return saved.raw; }

void TerminalModes::enterScreen() {
  if (!saved.attached || saved.screen) return;
  writeAll(saved.outputFd, enterScreenSequence);
  saved.screen = true;
}

void TerminalModes::leaveScreen() {
  if (!saved.attached || !saved.screen) return;
  const SigttouBlocked restoring;
  writeLeaveScreen();
  saved.screen = false;
}

void TerminalModes::knowCursorStyle(int style) {
  if (style < 0 || style > 99) return;
  const std::string sequence = "\x1b[" + std::to_string(style) + " q";
  sequence.copy(saved.restoreCursor, sizeof saved.restoreCursor);
  saved.restoreCursorLength = sequence.size();
  saved.userCursorStyle = style;
  saved.cursorStyle = style;
}

std::string TerminalModes::cursorStyle(int style) {
  if (saved.userCursorStyle < 0 || style == saved.cursorStyle) return {};
  saved.cursorStyle = style;
  return "\x1b[" + std::to_string(style) + " q";
}

bool TerminalModes::onScreen() const { return saved.screen; }

bool TerminalModes::inForeground() const { return saved.attached && ownsTerminal(); }

void TerminalModes::reapply() {
  if (!saved.attached) return;
  if (saved.raw) {
    const termios raw = rawFrom(saved.cooked);
    tcsetattr(saved.inputFd, TCSANOW, &raw);
  }
  if (saved.screen) writeAll(saved.outputFd, enterScreenSequence);
}

}  // namespace hosts
