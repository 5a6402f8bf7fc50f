#pragma once
// Runs the real mosaiko binary as a child process for end-to-end tests: feeds it a given
// standard input, collects standard output and standard error, and kills it if it outlives
// its time limit (which fails the current test).
//
//   support::RunResult run = support::runMosaiko({"--headless"}, "picture\n1\n");
//   EXPECT_EQ(run.exitStatus, 0);
//   EXPECT_THAT(run.standardOutput, HasSubstr("..."));
//
// For a working directory, an environment or another time limit, fill a RunRequest.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace support {

struct RunRequest {
  std::vector<std::string> arguments;           // after the program name
  std::optional<std::filesystem::path> binary;  // another copy of mosaiko than MOSAIKO_BINARY
  std::string input;                            // all of standard input; then it is closed
  std::chrono::seconds timeLimit{60};
  std::optional<std::filesystem::path> workingDirectory;
  EnvironmentChanges environment;
  std::vector<int> closedDescriptors;  // of 0, 1 and 2: closed, as a script may start it
};

struct RunResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;     // the status passed to exit, or -1 if a signal ended the child
  int killedBySignal = 0;  // the signal that ended the child, 0 if it exited
  bool timedOut = false;   // killed for running past the time limit
};

// The binary is MOSAIKO_BINARY, as the build defines it for the test program.
RunResult runMosaiko(const RunRequest& request);
RunResult runMosaiko(std::vector<std::string> arguments, std::string input = "");

}  // namespace support
