/*
 * Runs a weston compositor as a client of a private Xvfb server, for tests that need a Wayland
 * display. The constructor starts the X server, then weston, and waits for weston's socket to
 * appear in the runtime folder; any failure leaves a message in problem_. clientEnvironment gives
 * programs the settings that lead them to that socket.
 */
#include "support/weston_session.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/capture_files.h"

namespace support {

namespace {
constexpr const char* socketName = "wayland-mosaiko";
}

WestonSession::WestonSession() {
  if (!findOnPath("Xvfb") || !findOnPath("weston")) {
    problem_ = "Xvfb and weston are needed";
    return;
  }
  x_ = std::make_unique<XvfbSession>();
  if (!x_->ready()) {
    problem_ = x_->problem();
    return;
  }
  std::filesystem::create_directory(dir_ / "runtime");
  std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
  ChildRequest request;
  request.program = "weston";
  request.arguments = {"--backend=x11-backend.so", "--use-pixman", std::string("--socket=") + socketName,
                       "--no-config", "--idle-time=0"};
  request.environment = clientEnvironment();
  // Weston needs the reverse of its clients: the X display to draw on, and no Wayland display.
  request.environment.emplace_back("DISPLAY", x_->display());
  request.environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
  request.standardError = dir_ / "weston.log";
  weston_ = std::make_unique<ChildProcess>(request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The socket's appearance is the sign of readiness. An early exit of weston ends the wait before
  // the 30 seconds are up.
  while (weston_->running() && !std::filesystem::exists(dir_ / "runtime" / socketName) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ready_ = weston_->running() && std::filesystem::exists(dir_ / "runtime" / socketName);
  if (!ready_) problem_ = "weston did not start";
}

WestonSession::~WestonSession() {
  // Weston goes first, since it draws on the X server.
  weston_.reset();
  x_.reset();
}

std::string WestonSession::problem() const {
  return problem_ + ": " + readFile(dir_ / "weston.log").value_or("");
}

EnvironmentChanges WestonSession::clientEnvironment() const {
  return {{"HOME", dir_.path().string()},
          {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
          {"XDG_CONFIG_HOME", (dir_ / ".config").string()},
          {"XDG_CACHE_HOME", (dir_ / ".cache").string()},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", socketName}};
}

void WestonSession::kill() {
  // There is no process if the constructor returned early.
  if (!weston_) return;
  weston_->signal(SIGKILL);
  weston_->waitFor(std::chrono::seconds(30));
}

}  // namespace support
