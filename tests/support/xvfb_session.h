#pragma once
// An X server of the test's own: Xvfb on a display number of the range that
// MOSAIKO_TEST_DISPLAYS names (100-999 unless it says otherwise) that no other server on the
// machine holds, with a 24-bit screen (1024x768 unless asked
// otherwise), no TCP listener and no reset. The server is ready once the object is
// constructed and ready() is true; it is stopped and reaped when the object goes.
//
//   support::XvfbSession x;
//   if (!x.ready()) GTEST_FAIL() << x.problem();
//   ... DISPLAY=x.display() ...

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace support {

class XvfbSession {
 public:
  // `extraArguments` go to Xvfb after the usual ones (such as -auth FILE).
  explicit XvfbSession(std::chrono::milliseconds startLimit = std::chrono::milliseconds(10000),
                       const std::string& screen = "1024x768x24",
                       const std::vector<std::string>& extraArguments = {});
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& problem() const { return problem_; }  // why it is not ready
  // Stops the server now (SIGTERM, then SIGKILL) and waits for it.
  void stop();
  // Whether the server still runs, and what it said: for the message of a failed test.
  std::string state();

 private:
  // Whether the server reported ready on `number`; if not, problem_ says why.
  bool startServer(int number, std::chrono::milliseconds startLimit, const std::string& screen,
                   const std::vector<std::string>& extraArguments);
  bool abstractSocketIsOurs(int number) const;

  TempDir dir_;  // holds the server's log
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
  std::string problem_;
};

}  // namespace support
