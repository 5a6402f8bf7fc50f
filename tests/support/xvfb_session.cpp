#include "support/xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace support {

XvfbSession::XvfbSession(std::chrono::milliseconds startLimit, const std::string& screen) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe2: ") + std::strerror(errno);
    return;
  }
  ChildRequest request;
  request.program = "Xvfb";
  request.arguments = {"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
  request.inheritedFd = fds[1];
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

void XvfbSession::stop() {
  if (server_) server_->stop();
  display_.clear();
}

}  // namespace support
