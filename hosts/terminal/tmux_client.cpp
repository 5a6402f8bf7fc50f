/*
 * Runs `tmux display-message` to learn what the client's terminal can do, and looks for sixel in
 * the answer. tmuxClientShowsSixel builds the command, outputOf spawns it and collects its output
 * through a pipe, and featuresHoldSixel searches the list. A pipe or command that cannot be
 * started gives an empty answer, which counts as no sixel; on a timeout, what had arrived by then
 * is still searched.
 */
#include "hosts/terminal/tmux_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

extern char** environ;

namespace hosts {
namespace {

// tmux answers from its own memory; the bound only stops a server that hangs.
constexpr auto answerBound = std::chrono::milliseconds(2000);
constexpr std::size_t longestAnswer = 4096;

// The command's standard output, read until it ends or the bound passes; the command is
// then ended and reaped.
std::string outputOf(char* const argv[]) {
  int fds[2] = {-1, -1};
  // Both ends close in the command when it is executed, while the copy made below as its standard
  // output stays open, since dup2 does not carry the flag over.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The child starts with no signal blocked and every signal this process takes at its
  // default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Closed before reading: while this process held a write end, read() would never report the end
  // of the output and the loop would wait out the whole bound.
  close(fds[1]);
  std::string output;
  if (spawned == 0) {
    // Fixed once, so that interruptions and partial reads shorten the next wait instead of
    // starting the bound anew.
    const auto deadline = std::chrono::steady_clock::now() + answerBound;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd in{fds[0], POLLIN, 0};
      const int ready = poll(&in, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[512];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(got, longestAnswer)));
      if (output.size() > longestAnswer) break;
    }
    // Ended already, unless it overran the bound.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
  }
  close(fds[0]);
  return output;
}

}  // namespace

bool featuresHoldSixel(std::string_view features) {
  while (!features.empty() && (features.back() == '\n' || features.back() == '\r')) features.remove_suffix(1);
  for (std::size_t from = 0; from <= features.size();) {
    // Whole items are compared, so a longer name containing "sixel" does not match. In
    // "256,RGB,sixel,title" the items start at 0, 4 and 8, and the third matches; the last item
    // ends at the size.
    const std::size_t comma = std::min(features.find(',', from), features.size());
    if (features.substr(from, comma - from) == "sixel") return true;
    from = comma + 1;
  }
  return false;
}

bool tmuxClientShowsSixel() {
  std::string program = "tmux";
  std::string command = "display-message";
  std::string print = "-p";
  std::string format = "#{client_termfeatures}";
  char* const argv[] = {program.data(), command.data(), print.data(), format.data(), nullptr};
  return featuresHoldSixel(outputOf(argv));
}

}  // namespace hosts
