// The world the tests start their processes in, whatever the caller's environment holds.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/child_process.h"
#include "support/test_world.h"

namespace {

// Asks a real child, by running env, instead of reading the tests' own environment. Each line is
// split at its first '=', so a value may hold more of them; a line without one is skipped.
std::map<std::string, std::string> environmentOfAChild() {
  const support::ToolResult env = support::runTool("env", {}, {});
  std::map<std::string, std::string> variables;
  std::istringstream lines(env.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) variables[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return variables;
}

TEST(TestWorld, gives_children_a_terminal_a_locale_and_a_home_of_their_own_and_no_display) {
  // Not const, because operator[] adds a missing name with an empty value; the comparison then
  // fails instead of throwing.
  auto variables = environmentOfAChild();
  ASSERT_TRUE(variables.contains("PATH"));
  EXPECT_FALSE(variables.contains("DISPLAY"));
  EXPECT_FALSE(variables.contains("WAYLAND_DISPLAY"));
  EXPECT_EQ(variables["TERM"], "xterm-256color");
  EXPECT_EQ(variables["LANG"], "C.UTF-8");
  EXPECT_FALSE(variables.contains("LC_ALL"));
  const std::string home = support::testHome().string();
  EXPECT_EQ(variables["HOME"], home);
  // rfind() from position 0 tests for a prefix. The slash keeps out a sibling folder whose name
  // merely begins like the home's.
  for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    EXPECT_EQ(variables[folder].rfind(home + "/", 0), 0u) << folder;
  }
  EXPECT_TRUE(std::filesystem::is_directory(variables["XDG_RUNTIME_DIR"]));
}

}  // namespace
