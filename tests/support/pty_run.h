#pragma once
// The binary on a pseudo-terminal of the test's own, as in a terminal emulator: the test
// reads what it writes, types, answers its queries and resizes the terminal. The child is
// killed and reaped when the object goes.
//
//   support::PtyRun run(MOSAIKO_BINARY, {"--terminal"}, {{"TERM", "xterm"}}, dir.path());
//   run.type("logo\r");

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace support {

struct PtySize {
  int columns = 160;
  int rows = 50;
  int widthPixels = 0;  // 0: the terminal says nothing of its pixels
  int heightPixels = 0;
};

class PtyRun {
 public:
  // Standard error goes to stderr.txt in the working directory.
  PtyRun(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
         const EnvironmentChanges& environment, const std::filesystem::path& workingDirectory,
         PtySize size = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  pid_t pid() const { return pid_; }
  void type(const std::string& text) const;
  // What the program wrote to its terminal so far.
  const std::string& output();
  // What it wrote once it has written nothing more for a moment.
  const std::string& outputOnceQuiet();
  // As a terminal's window resized: the program is sent SIGWINCH.
  void resize(PtySize size) const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

}  // namespace support
