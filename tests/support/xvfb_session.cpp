#include "support/xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace support {

XvfbSession::XvfbSession(std::chrono::milliseconds startLimit, const std::string& screen,
                         const std::vector<std::string>& extraArguments) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe2: ") + std::strerror(errno);
    return;
  }
  ChildRequest request;
  request.program = "Xvfb";
  // No reset when the last client goes: the tests' tools connect and leave all the time, and
  // a client that connects while the server resets is turned away.
  request.arguments = {"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"};
  request.arguments.insert(request.arguments.end(), extraArguments.begin(), extraArguments.end());
  request.inheritedFd = fds[1];
  request.standardError = dir_ / "Xvfb.log";
  server_ = std::make_unique<ChildProcess>(request);
  close(fds[1]);
  if (!server_->started()) {
    close(fds[0]);
    problem_ = "could not start Xvfb";
    return;
  }

  // Xvfb writes the display number and a new line once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + startLimit;
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      problem_ = "Xvfb did not report its display within " + std::to_string(startLimit.count()) + " ms";
      break;
    }
    pollfd fd = {fds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[32];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      problem_ = "Xvfb ended without reporting its display";
      break;
    }
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (!problem_.empty()) {
    stop();
    return;
  }
  number.erase(number.find('\n'));
  if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.front()))) {
    problem_ = "Xvfb reported the display \"" + number + "\"";
    stop();
    return;
  }
  display_ = ":" + number;
}

XvfbSession::~XvfbSession() { stop(); }

std::string XvfbSession::state() {
  std::string said;
  std::ifstream log(dir_ / "Xvfb.log");
  for (std::string line; std::getline(log, line);) said += "\n  " + line;
  const bool running = server_ && server_->running();
  return std::string("Xvfb on ") + (display_.empty() ? "no display" : display_) + " " +
         (running ? "runs" : "has ended") + (said.empty() ? "" : "; it said:" + said);
}

void XvfbSession::stop() {
  if (server_) server_->stop();
  display_.clear();
}

}  // namespace support
