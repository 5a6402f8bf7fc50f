#pragma once
// A real terminal for tests that act on a run as its user does: it runs a shell script of
// the test's, takes typed text and keys, is made larger or smaller, and logs every byte the
// script's programs write to it, so that the test can wait for what they drew. Two kinds: a
// tmux server of the test's own, its pane piped into the log, and xterm with its own log
// on an X server of the test's own, typed into with xdotool, its screen read from its log.
//
//   std::string problem;
//   auto terminal = support::ResizableTerminal::start(kind, dir, script, 165, 54, problem);
//   ASSERT_TRUE(terminal) << problem;
//   terminal->type("logo");
//   terminal->resize(150, 50);

#include <sys/types.h>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace support {

enum class TerminalKind { tmux, xterm };
const char* nameOf(TerminalKind kind);
// Named so in a test's output.
void PrintTo(TerminalKind kind, std::ostream* out);

class ResizableTerminal {
 public:
  // The program the kind needs that is not installed here, if any: a test skips then.
  static std::optional<std::string> missingProgram(TerminalKind kind);
  // The terminal, `columns` x `rows`, running `script` with bash in `dir` once the log is in
  // place; nothing, with `problem` said, if it did not come up.
  static std::unique_ptr<ResizableTerminal> start(TerminalKind kind, const std::filesystem::path& dir,
                                                  const std::filesystem::path& script, int columns, int rows,
                                                  std::string& problem);
  virtual ~ResizableTerminal() = default;

  // Printable ASCII, one key a character.
  virtual void type(const std::string& text) = 0;
  virtual void pressEnter() = 0;
  // Returns once the script's terminal has the new size, as the kernel tells it.
  bool resize(int columns, int rows);
  // The text on the screen now, its rows each ended by a line feed.
  virtual std::string screen() const = 0;
  // What the script's programs wrote, from byte `from` of it on.
  std::string output(std::size_t from = 0) const;
  std::size_t outputSize() const;
  // What the terminal and its helpers said, for the message of a failed test.
  virtual std::string state() const = 0;

 protected:
  explicit ResizableTerminal(const std::filesystem::path& dir);
  virtual void requestSize(int columns, int rows) = 0;
  // Lets the script start, once it is waiting for that; false if it never was.
  bool release();

  std::filesystem::path dir_;
  std::filesystem::path log_;
  std::filesystem::path wrapper_;  // the script's start: notes its terminal, waits for release
  std::filesystem::path ttyName_;  // where the wrapper noted its terminal's name
  std::filesystem::path go_;       // the FIFO the wrapper waits on
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace support
