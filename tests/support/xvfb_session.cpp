#include "support/xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>

namespace support {
namespace {

constexpr const char* endedUnreported = "Xvfb ended without reporting its display";

}  // namespace

// X clients on Linux try the abstract socket of a display before its file in /tmp/.X11-unix.
// Xvfb picks a number with no lock file in this /tmp, but a chroot has a /tmp of its own and
// shares the abstract names with the machine around it, where another server may hold that
// number; the clients would reach that server instead. Such a number is passed over.
XvfbSession::XvfbSession(std::chrono::milliseconds startLimit, const std::string& screen,
                         const std::vector<std::string>& extraArguments) {
  std::optional<int> number;  // Xvfb's own choice first
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::optional<int> started = startServer(number, startLimit, screen, extraArguments);
    // A number taken in this /tmp ends the server at once: the next one is tried.
    if (!started && (!number || problem_ != endedUnreported)) return;
    if (started && abstractSocketIsOurs(*started)) {
      display_ = ":" + std::to_string(*started);
      return;
    }
    stop();
    number = started ? *started + 1 : *number + 1;
  }
  problem_ = "found no display number that no other X server holds; " + problem_;
}

bool XvfbSession::abstractSocketIsOurs(int number) const {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  bool ours = true;  // nobody listening there: the clients fall back to the file
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    ucred peer{};
    socklen_t size = sizeof peer;
    ours = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == server_->pid();
  }
  close(fd);
  return ours;
}

std::optional<int> XvfbSession::startServer(std::optional<int> number, std::chrono::milliseconds startLimit,
                                            const std::string& screen,
                                            const std::vector<std::string>& extraArguments) {
  problem_.clear();
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe2: ") + std::strerror(errno);
    return std::nullopt;
  }
  ChildRequest request;
  request.program = "Xvfb";
  // No reset when the last client goes: the tests' tools connect and leave all the time, and
  // a client that connects while the server resets is turned away.
  request.arguments = {"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"};
  if (number) request.arguments.insert(request.arguments.begin(), ":" + std::to_string(*number));
  request.arguments.insert(request.arguments.end(), extraArguments.begin(), extraArguments.end());
  request.inheritedFd = fds[1];
  request.standardError = dir_ / "Xvfb.log";
  server_ = std::make_unique<ChildProcess>(request);
  close(fds[1]);
  if (!server_->started()) {
    close(fds[0]);
    problem_ = "could not start Xvfb";
    return std::nullopt;
  }

  // Xvfb writes the display number and a new line once it accepts connections.
  std::string reported;
  const auto deadline = std::chrono::steady_clock::now() + startLimit;
  while (reported.find('\n') == std::string::npos) {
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
      problem_ = endedUnreported;
      break;
    }
    reported.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (!problem_.empty()) {
    stop();
    return std::nullopt;
  }
  reported.erase(reported.find('\n'));
  if (reported.empty() || !std::isdigit(static_cast<unsigned char>(reported.front()))) {
    problem_ = "Xvfb reported the display \"" + reported + "\"";
    stop();
    return std::nullopt;
  }
  return std::stoi(reported);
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
