#pragma once
// The terminal's state while the host uses it, and its restoration. Raw input (no line
// editing, no echo, Ctrl+C arriving as a key; only Ctrl+Z still stops the process); the
// alternate screen with autowrap off and bracketed paste for the PC's displays. Everything
// changed is put back when the screen is left, when this object goes, from an atexit
// handler should the process exit some other way, and before any signal that ends the
// process does (fatal_signals.h). termios is restored with TCSANOW, never TCSAFLUSH: keys
// still waiting in the terminal's input queue belong to the shell afterwards. Putting back
// never stops the process on SIGTTOU, and leaves the modes alone once someone else (the
// shell, after Ctrl+Z) has set them.

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace hosts {

class TerminalModes {
 public:
  // Remembers the terminal's modes; false (and nothing changed) if it is not a terminal.
  bool attach(int inputFd, int outputFd);
  ~TerminalModes();

  void enterRaw();
  void leaveRaw();
  bool raw() const;
  // The alternate screen, cleared, with autowrap off and the cursor hidden.
  void enterScreen();
  void leaveScreen();
  bool onScreen() const;
  // The cursor's style as the terminal reported it (DECSCUSR's parameter). Only then does
  // the run change the style, since only then can it put it back on leaving the screen.
  void knowCursorStyle(int style);
  // What gives the cursor `style`: empty where it has it already or the user's is not known.
  std::string cursorStyle(int style);
  // After the process was stopped and continued: the shell may have reset the terminal.
  void reapply();
  // This process's group has the terminal, not the shell.
  bool inForeground() const;
};

// SIGTTOU blocked while it lives, so that output and mode changes that put the terminal back
// go through even from the background.
class SigttouBlocked {
 public:
  SigttouBlocked();
  ~SigttouBlocked();
  SigttouBlocked(const SigttouBlocked&) = delete;
  SigttouBlocked& operator=(const SigttouBlocked&) = delete;

 private:
  sigset_t before_{};
};

// Writes all of `bytes`, retrying after signals; gives up silently on a terminal that has
// gone away.
void writeAll(int fd, std::string_view bytes);

}  // namespace hosts
