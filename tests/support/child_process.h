#pragma once
// Programs started beside the test and left running while it acts on them: the X server,
// the mosaiko window run, xdotool. A ChildProcess is started with a given environment,
// standard input from /dev/null and its outputs in files (or discarded); the test polls it,
// waits for it with a time limit, signals it, and whatever is still running when the object
// goes is killed and reaped, so no process outlives its test.
//
//   support::ChildProcess child({.program = "/usr/bin/Xvfb", .arguments = {...}});
//   if (auto end = child.waitFor(std::chrono::seconds(5))) EXPECT_EQ(end->exitStatus, 0);
//
// runTool runs a short command to completion and hands back its standard output.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

// Changes to a child's environment: a value sets the variable, nothing unsets it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Makes the changes to this process's own environment: for a child between fork and exec.
void applyEnvironment(const EnvironmentChanges& changes);

struct ChildRequest {
  std::string program;                 // a path, or a name looked up on PATH
  std::vector<std::string> arguments;  // after the program name
  EnvironmentChanges environment;
  std::optional<std::filesystem::path> workingDirectory;
  std::optional<std::filesystem::path> standardOutput;  // a file; nothing discards it
  std::optional<std::filesystem::path> standardError;   // a file; nothing discards it
  int inheritedFd = -1;  // a descriptor the child keeps open under the same number
};

struct ChildEnd {
  int exitStatus = -1;     // the status passed to exit, or -1 if a signal ended the child
  int killedBySignal = 0;  // the signal that ended the child, 0 if it exited
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildRequest& request);
  ~ChildProcess();  // kills and reaps the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // False once the child has ended (it is then reaped and end() tells how).
  bool running();
  // Polls every 10 ms until the child ends or `limit` passes; nothing if it still runs.
  std::optional<ChildEnd> waitFor(std::chrono::milliseconds limit);
  const std::optional<ChildEnd>& end() const { return end_; }
  void signal(int number);
  // SIGTERM, then SIGKILL if the child is still there after `grace`; reaps it.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  pid_t pid_ = -1;
  std::optional<ChildEnd> end_;
};

struct ToolResult {
  std::string standardOutput;
  std::optional<ChildEnd> end;  // nothing if the tool was killed for overrunning `limit`
};

// Runs a command to completion (killed after `limit`), standard error discarded.
ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChanges& environment,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

// The full path of `name` found on PATH; nothing if it is not there or not executable.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

}  // namespace support
