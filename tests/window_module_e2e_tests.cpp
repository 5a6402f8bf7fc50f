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
#include <memory>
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

// Waits for the terminal host's first question and hands back what standard error holds by
// then, which must be the one line of why.
std::string whyNoWindowBeforeTheTerminal(PtyRun& run, const fs::path& dir) {
  if (!eventually([&] { return run.output().find("load...") != std::string::npos; })) {
    ADD_FAILURE() << "the terminal never asked: " << run.output() << readText(dir / "stderr.txt");
    return {};
  }
  const std::string error = readText(dir / "stderr.txt");
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(error.starts_with("mosaiko: no window: ")) << error;
  return error;
}

TEST_P(MissingWindowModule, sends_mosaiko_alone_to_the_terminal_with_one_line_why) {
  const MissingCase& c = GetParam();
  support::TempDir dir;
  fs::create_directory(dir / "bin");
  fs::copy_file(MOSAIKO_BINARY, dir / "bin" / "mosaiko");
  if (c.module) fs::copy_file(c.module, dir / "bin" / "mosaiko-window.so");
  PtyRun run(dir / "bin" / "mosaiko", {"--build-time", "0"},
             {{"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", std::nullopt}}, dir.path());
  ASSERT_GT(run.pid(), 0);
  const std::string error = whyNoWindowBeforeTheTerminal(run, dir.path());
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

// Where the named display cannot be reached, the one line says why, and neither Xlib, xcb
// nor libwayland adds text of its own.
struct UnreachableCase {
  const char* name;
  support::EnvironmentChanges environment;
  bool refusingServer;               // DISPLAY names an X server that wants a cookie the run lacks
  std::vector<const char*> reasons;  // each in the line
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }

class UnreachableDisplay : public testing::TestWithParam<UnreachableCase> {};

// An authority file as xauth writes it, with one cookie for any display of any host.
void writeAuthority(const fs::path& file) {
  const std::string name = "MIT-MAGIC-COOKIE-1";
  const std::string cookie(16, '\x5a');
  std::string entry;
  const auto counted = [&](const std::string& field) {
    entry += static_cast<char>(field.size() >> 8);
    entry += static_cast<char>(field.size() & 0xff);
    entry += field;
  };
  entry += "\xff\xff";  // FamilyWild
  counted("");
  counted("");
  counted(name);
  counted(cookie);
  std::ofstream(file, std::ios::binary) << entry;
}

TEST_P(UnreachableDisplay, is_said_in_one_line_of_why_before_the_terminal_takes_over) {
  const UnreachableCase& c = GetParam();
  support::TempDir dir;
  support::EnvironmentChanges environment = {{"TERM", "xterm-256color"},
                                             {"HOME", dir.path().string()},
                                             {"DISPLAY", std::nullopt},
                                             {"WAYLAND_DISPLAY", std::nullopt},
                                             {"WAYLAND_SOCKET", std::nullopt},
                                             {"SDL_VIDEODRIVER", std::nullopt},
                                             {"XDG_RUNTIME_DIR", dir.path().string()}};
  environment.insert(environment.end(), c.environment.begin(), c.environment.end());
  std::unique_ptr<support::XvfbSession> server;
  if (c.refusingServer) {
    if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    writeAuthority(dir / "server-authority");
    std::ofstream(dir / "no-authority").flush();
    server = std::make_unique<support::XvfbSession>(
        10s, "640x480x24", std::vector<std::string>{"-auth", (dir / "server-authority").string()});
    ASSERT_TRUE(server->ready()) << server->problem();
    environment.emplace_back("DISPLAY", server->display());
    environment.emplace_back("XAUTHORITY", (dir / "no-authority").string());
  }
  PtyRun run(MOSAIKO_BINARY, {"--build-time", "0"}, environment, dir.path());
  ASSERT_GT(run.pid(), 0);
  const std::string error = whyNoWindowBeforeTheTerminal(run, dir.path());
  for (const char* reason : c.reasons) EXPECT_NE(error.find(reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    WindowModule, UnreachableDisplay,
    testing::Values(
        UnreachableCase{
            "no_x_server", {{"DISPLAY", ":7977"}}, false, {"no X server answers on the display :7977"}},
        UnreachableCase{
            "a_refusing_x_server",
            {},
            true,
            {"refused the connection: Authorization required, but no authorization protocol specified"}},
        UnreachableCase{"no_wayland_socket",
                        {{"WAYLAND_DISPLAY", "wayland-77"}},
                        false,
                        {"cannot reach the Wayland display ", "/wayland-77: No such file or directory"}},
        UnreachableCase{"no_runtime_folder",
                        {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", std::nullopt}},
                        false,
                        {"XDG_RUNTIME_DIR is not set, so the Wayland display wayland-0 cannot be found"}},
        UnreachableCase{"neither",
                        {{"DISPLAY", ":7977"}, {"WAYLAND_DISPLAY", "wayland-77"}},
                        false,
                        {"no X server answers on the display :7977; cannot reach the Wayland display "}}),
    support::nameOfCase);

}  // namespace
