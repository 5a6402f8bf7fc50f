// The window on Wayland, under weston (see support/weston_session.h): the compositor gone
// from under the run is told as X11's loss is, in one line of the program's own.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/weston_session.h"
#include "support/window_run.h"

namespace {

using namespace std::chrono_literals;

// The lines of what the run printed on standard error that are not libwayland's log of the
// requests (WAYLAND_DEBUG), each of which begins with its time in brackets ("[1234.567]" up to
// libwayland 1.22, "[12:34:56.789]" from 1.23 on).
std::string ownLines(const std::string& said) {
  static const std::regex logged(R"(^\[ *[\d:]+\.\d+\].*)");
  std::istringstream in(said);
  std::string own;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_match(line, logged)) own += line + "\n";
  }
  return own;
}

TEST(WaylandWindow, ends_with_status_0_and_one_line_when_the_compositor_is_killed) {
  support::WestonSession weston;
  if (!weston.ready()) GTEST_SKIP() << weston.problem();

  support::ChildRequest request;
  request.program = MOSAIKO_BINARY;
  request.environment = weston.clientEnvironment();
  // The requests' log shows when the window is up; the run's own lines are told apart from it.
  // Mesa's software renderer from the start: where the machine has no render node (a chroot,
  // a container), Mesa would say why it falls back to it.
  request.environment.insert(
      request.environment.end(),
      {{"WAYLAND_DEBUG", "1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  request.workingDirectory = weston.home().path();
  request.standardOutput = weston.home() / "stdout.txt";
  request.standardError = weston.home() / "stderr.txt";
  support::ChildProcess run(request);
  ASSERT_TRUE(run.started());

  // Up once the window, named, has shown its first frame.
  const std::regex shown(R"re(set_app_id\("[^"]*"\)[^]*-> wl_surface[@#]\d+\.commit\(\))re");
  std::string log;
  bool up = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!up && run.running() && std::chrono::steady_clock::now() < deadline) {
    log = support::readFile(weston.home() / "stderr.txt").value_or("");
    up = std::regex_search(log, shown);
    if (!up) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(up) << "the window did not show; " << support::describe(run.end()) << "\n"
                  << ownLines(log) << "\nweston: " << weston.problem();

  weston.kill();
  const auto end = run.waitFor(30s);
  ASSERT_TRUE(end) << "the run goes on without its compositor";
  EXPECT_EQ(end->exitStatus, 0) << support::describe(end);
  EXPECT_EQ(support::readFile(weston.home() / "stdout.txt").value_or("?"), "");
  EXPECT_EQ(ownLines(support::readFile(weston.home() / "stderr.txt").value_or("")),
            "mosaiko: lost the connection to the display\n");
}

}  // namespace
