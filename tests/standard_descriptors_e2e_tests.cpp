// Scripts, cron and service managers may start the binary with standard input, output or
// error closed. A closed input is an end of input, so the run ends at once; closed outputs
// cost nothing but what would have been written to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"

namespace {

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
  std::vector<std::string> arguments;  // before --capture DIR
  std::string input;
  std::string standardOutput;
  std::vector<std::string> captures;
};
void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class ClosedDescriptors : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptors, end_the_run_as_an_open_one_would) {
  const ClosedCase& c = GetParam();
  support::TempDir dir;
  support::RunRequest request;
  request.arguments = c.arguments;
  request.arguments.insert(request.arguments.end(), {"--capture", (dir / "capture").string()});
  request.input = c.input;
  request.closedDescriptors = c.closed;
  request.workingDirectory = dir.path();
  request.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  request.timeLimit = std::chrono::seconds(60);
  const support::RunResult run = support::runMosaiko(request);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, c.standardOutput);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(support::captureFiles(dir / "capture"), c.captures);
}

const std::string hitAnyKey =
    "\nIllegal function call in module MOSAIKO  at address 0001:0001\n\nHit any key to return to system";

INSTANTIATE_TEST_SUITE_P(
    StandardDescriptors, ClosedDescriptors,
    testing::Values(
        ClosedCase{"headless_with_its_input_closed", {0}, {"--headless"}, "", "", {"001.png", "001.txt"}},
        // Nothing shows the console: the report's key wait ends the run.
        ClosedCase{"alone_with_no_display_and_its_input_closed", {0}, {}, "", hitAnyKey, {}},
        ClosedCase{"headless_with_its_outputs_closed",
                   {1, 2},
                   {"--headless"},
                   std::string(MOSAIKO_SAMPLES_DIR) + "/logo\n8\nab",
                   "",
                   {"001.png", "001.txt", "002.png", "003.png", "004.png", "005.png", "005.txt"}}),
    support::nameOfCase);

}  // namespace
