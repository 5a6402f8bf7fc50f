#include "support/xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace support {
namespace {

constexpr const char* endedUnreported = "Xvfb ended without reporting its display";

struct DisplayRange {
  int first;
  int last;
};

// The numbers the suite's servers take, so that it can share a machine with other servers
// and other runs of itself: MOSAIKO_TEST_DISPLAYS, as "100-199" or "150", else 100-999.
// Nothing, with `problem` said, when the variable holds no such range.
std::optional<DisplayRange> displayRange(std::string& problem) {
  const char* text = std::getenv("MOSAIKO_TEST_DISPLAYS");
  if (text == nullptr || *text == '\0') return DisplayRange{100, 999};
  const std::string_view range(text);
  const std::size_t dash = range.find('-');
  const auto number = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0 || value > 65535)
      return std::nullopt;
    return value;
  };
  const std::optional<int> first = number(range.substr(0, dash));
  const std::optional<int> last = dash == std::string_view::npos ? first : number(range.substr(dash + 1));
  if (!first || !last || *last < *first) {
    problem =
        "MOSAIKO_TEST_DISPLAYS=" + std::string(range) + " is no range of display numbers such as 100-199";
    return std::nullopt;
  }
  return DisplayRange{*first, *last};
}

}  // namespace

// Each server tries the numbers of the range in turn, from a place of its own in it, so that
// the servers of tests that start together seldom try the same number. A number that another
// server holds in this /tmp (its lock file) ends Xvfb at once, and the next one is tried.
// X clients on Linux try the abstract socket of a display before its file in /tmp/.X11-unix;
// a chroot has a /tmp of its own but shares the abstract names with the machine around it,
// where another server may hold that number: the clients would reach that server instead, so
// such a number is passed over too.
XvfbSession::XvfbSession(std::chrono::milliseconds startLimit, const std::string& screen,
                         const std::vector<std::string>& extraArguments) {
  const std::optional<DisplayRange> range = displayRange(problem_);
  if (!range) return;
  const int size = range->last - range->first + 1;
  static std::atomic<int> started{0};
  const int from =
      static_cast<int>((static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(started++) * 31u) %
                       static_cast<unsigned>(size));
  // Xvfb that ends unreported on every number has some fault of its own: a few tries tell.
  const int attempts = std::min(size, 64);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const int number = range->first + (from + attempt) % size;
    if (!startServer(number, startLimit, screen, extraArguments)) {
      if (problem_ != endedUnreported) return;  // not a number that is taken
      continue;
    }
    if (abstractSocketIsOurs(number)) {
      display_ = ":" + std::to_string(number);
      return;
    }
    stop();
  }
  problem_ = "found no display number in " + std::to_string(range->first) + "-" +
             std::to_string(range->last) +
             " that no other X server holds (MOSAIKO_TEST_DISPLAYS sets the range)";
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

bool XvfbSession::startServer(int number, std::chrono::milliseconds startLimit, const std::string& screen,
                              const std::vector<std::string>& extraArguments) {
  problem_.clear();
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }
  ChildRequest request;
  request.program = "Xvfb";
  // No reset when the last client goes: the tests' tools connect and leave all the time, and
  // a client that connects while the server resets is turned away.
  request.arguments = {":" + std::to_string(number),
                       "-displayfd",
                       std::to_string(fds[1]),
                       "-screen",
                       "0",
                       screen,
                       "-nolisten",
                       "tcp",
                       "-noreset"};
  request.arguments.insert(request.arguments.end(), extraArguments.begin(), extraArguments.end());
  request.inheritedFd = fds[1];
  request.standardError = dir_ / "Xvfb.log";
  server_ = std::make_unique<ChildProcess>(request);
  close(fds[1]);
  if (!server_->started()) {
    close(fds[0]);
    problem_ = "could not start Xvfb";
    return false;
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
    return false;
  }
  reported.erase(reported.find('\n'));
  if (reported != std::to_string(number)) {
    problem_ = "Xvfb, asked for :" + std::to_string(number) + ", reported the display \"" + reported + "\"";
    stop();
    return false;
  }
  return true;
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
