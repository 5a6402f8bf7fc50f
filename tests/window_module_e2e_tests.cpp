// The window module: a run that shows no window never loads it or SDL, as the process's own
// maps tell while it waits for a key; a window run does load both; and where the module
// cannot be loaded, `mosaiko` alone says why in one line and carries on in the terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using support::PtyRun;

using support::eventually;

std::string mapsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool mapsName(const std::string& maps, const std::string& part) {
  return maps.find(part) != std::string::npos;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct NoWindowCase {
  const char* name;
  std::vector<std::string> arguments;
  support::EnvironmentChanges environment;
  bool drawsInTheTerminal;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const NoWindowCase& c, std::ostream* out) { *out << c.name; }

class RunWithoutWindow : public testing::TestWithParam<NoWindowCase> {};

// Each run waits at the key wait of the two-tone picture, by then past every choice of host.
TEST_P(RunWithoutWindow, maps_neither_the_window_module_nor_sdl) {
  const NoWindowCase& c = GetParam();
  support::TempDir dir;
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), {"--build-time", "0", "--capture", (dir / "capture").string()});
  PtyRun run(MOSAIKO_BINARY, arguments, c.environment, dir.path());
  ASSERT_GT(run.pid(), 0);
  // The terminal host asks the terminal about itself first; typing waits for its prompt.
  if (c.drawsInTheTerminal) {
    ASSERT_TRUE(eventually([&] { return run.output().find("load...") != std::string::npos; }))
        << run.output();
  }
  run.type(std::string(MOSAIKO_SAMPLES_DIR) + "/logo\r8\r");
  // Read on, so that the program never waits on a full terminal.
  ASSERT_TRUE(eventually([&] { return !run.output().empty() && fs::exists(dir / "capture" / "002.png"); }))
      << readText(dir / "stderr.txt") << run.output();
  const std::string maps = mapsOf(run.pid());
  ASSERT_TRUE(mapsName(maps, "libc.so")) << "no maps read";
  EXPECT_FALSE(mapsName(maps, "libSDL2")) << maps;
  EXPECT_FALSE(mapsName(maps, "mosaiko-window")) << maps;
  EXPECT_FALSE(mapsName(maps, "libX11")) << maps;
  EXPECT_EQ(readText(dir / "stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(
    WindowModule, RunWithoutWindow,
    testing::Values(
        NoWindowCase{"headless_with_a_display_named", {"--headless"}, {{"DISPLAY", ":9999"}}, false},
        NoWindowCase{"terminal_with_a_display_named", {"--terminal"}, {{"DISPLAY", ":9999"}}, true},
        NoWindowCase{
            "alone_with_no_display",
            {},
            {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
            true}),
    support::nameOfCase);

// The control for the maps above: they do show the module and SDL once a window is open.
TEST(WindowModule, is_loaded_with_sdl_for_a_window) {
  if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::XvfbSession x;
  ASSERT_TRUE(x.ready()) << x.problem();
  support::TempDir dir;
  support::ChildRequest request;
  request.program = MOSAIKO_BINARY;
  request.environment = {
      {"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  request.workingDirectory = dir.path();
  support::ChildProcess run(request);
  ASSERT_TRUE(run.started());
  const auto visible = [&] {
    const auto found =
        support::runTool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(run.pid())},
                         {{"DISPLAY", x.display()}});
    return !found.standardOutput.empty();
  };
  ASSERT_TRUE(eventually(visible));
  const std::string maps = mapsOf(run.pid());
  EXPECT_TRUE(mapsName(maps, "libSDL2")) << maps;
  EXPECT_TRUE(mapsName(maps, "/mosaiko-window.so")) << maps;
}

// A copy of the binary beside a module that cannot be loaded, or beside none.
struct MissingCase {
  const char* name;
  const char* module;  // copied in as the window module; nothing for none
  const char* reason;  // in the one line on standard error
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingWindowModule : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingWindowModule, sends_mosaiko_alone_to_the_terminal_with_one_line_why) {
  const MissingCase& c = GetParam();
  support::TempDir dir;
  fs::create_directory(dir / "bin");
  fs::copy_file(MOSAIKO_BINARY, dir / "bin" / "mosaiko");
  if (c.module) fs::copy_file(c.module, dir / "bin" / "mosaiko-window.so");
  PtyRun run(dir / "bin" / "mosaiko", {"--build-time", "0"},
             {{"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", std::nullopt}}, dir.path());
  ASSERT_GT(run.pid(), 0);
  ASSERT_TRUE(eventually([&] { return run.output().find("load...") != std::string::npos; }))
      << run.output() << readText(dir / "stderr.txt");
  const std::string error = readText(dir / "stderr.txt");
  ASSERT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(error.starts_with("mosaiko: no window: ")) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_FALSE(mapsName(mapsOf(run.pid()), "libSDL2"));
}

INSTANTIATE_TEST_SUITE_P(
    WindowModule, MissingWindowModule,
    testing::Values(MissingCase{"not_there", nullptr, "mosaiko-window.so is not installed"},
                    // Built to need a library that is never installed, as the module needs SDL.
                    MissingCase{"without_its_library", MOSAIKO_MODULE_WITHOUT_LIBRARY,
                                "libmosaiko-absent.so: cannot open shared object file"}),
    support::nameOfCase);

}  // namespace
