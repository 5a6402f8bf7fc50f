/*
 * Forks a child on three pipes, then serves all of them from a single poll loop, so neither side
 * can stall on a full pipe while the other waits. The loop ends when both output pipes are closed
 * or the time is up, and only then is the child reaped. One deadline covers both phases. Failures
 * of the run itself are reported to the current test, while the exit status is left for the caller
 * to judge.
 */
#include "support/run_mosaiko.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace support {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int fds[2] = {-1, -1};
  // Close-on-exec removes the child's spare pipe ends at execv; otherwise it would hold the write
  // end of its own input and never see that input end. The copies dup2 makes don't inherit the
  // flag.
  if (pipe2(fds, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2: " << std::strerror(errno);
  return {fds[0], fds[1]};
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  // The -1 makes a second call harmless and marks the descriptor as finished for the poll loop.
  fd = -1;
}

[[noreturn]] void becomeMosaiko(const RunRequest& request, const Pipe& in, const Pipe& out, const Pipe& err) {
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  // Comes after the dup2 calls, which would open these descriptors again.
  for (const int fd : request.closedDescriptors) close(fd);
  applyEnvironment(request.environment);
  if (request.workingDirectory && chdir(request.workingDirectory->c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  std::string binary = request.binary ? request.binary->string() : MOSAIKO_BINARY;
  argv.push_back(binary.data());
  // execv wants writable character pointers and the request is const, so the arguments are copied
  // first.
  std::vector<std::string> arguments = request.arguments;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

}  // namespace

RunResult runMosaiko(const RunRequest& request) {
  RunResult result;
  // The child may stop reading its input early; that must not kill the test program.
  signal(SIGPIPE, SIG_IGN);
  Pipe in = makePipe();
  Pipe out = makePipe();
  Pipe err = makePipe();

  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (child == 0) becomeMosaiko(request, in, out, err);

  closeFd(in.read);
  // As long as the test itself held a write end, reading the child's output would never reach its
  // end.
  closeFd(out.write);
  closeFd(err.write);
  // A blocking write of a large input could wait for a child that is itself waiting for its output
  // to be read.
  fcntl(in.write, F_SETFL, O_NONBLOCK);

  std::size_t inputSent = 0;
  if (request.input.empty()) closeFd(in.write);
  const auto deadline = std::chrono::steady_clock::now() + request.timeLimit;
  while (out.read >= 0 || err.read >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // poll skips entries with a negative descriptor and leaves their revents at 0, so closed pipes
    // can stay in the array.
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
    // After an interrupted poll, revents are still the zeros set above: the round does nothing and
    // the time left is worked out anew.
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, a hang-up included, so what is left in the pipe is collected
      // before read returns 0 and the pipe is closed.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.standardOutput : result.standardError).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        closeFd(i == 0 ? out.read : err.read);
      }
    }
    if (in.write >= 0 && fds[2].revents != 0) {
      const ssize_t sent =
          write(in.write, request.input.data() + inputSent, request.input.size() - inputSent);
      if (sent > 0) inputSent += static_cast<std::size_t>(sent);
      // Closing tells the child its input is complete. An error such as EPIPE, from a child that
      // stopped reading, also ends the sending but doesn't fail the test.
      if (inputSent == request.input.size() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
        closeFd(in.write);
      }
    }
  }
  closeFd(in.write);
  closeFd(out.read);
  closeFd(err.read);

  // A child that closed its outputs may still be running: it gets the rest of its time.
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) break;
    // The kill happens once; the loop then goes on until the killed child is reaped, so no zombie
    // is left.
    if (done == 0 && std::chrono::steady_clock::now() >= deadline && !result.timedOut) {
      result.timedOut = true;
      kill(child, SIGKILL);
    }
    if (done == 0) usleep(10000);
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.killedBySignal = WTERMSIG(status);
  if (result.timedOut) {
    ADD_FAILURE() << "mosaiko ran past its time limit of " << request.timeLimit.count()
                  << " s and was killed; its output so far:\n"
                  << result.standardOutput << "\n--- standard error:\n"
                  << result.standardError;
  }
  return result;
}

RunResult runMosaiko(std::vector<std::string> arguments, std::string input) {
  RunRequest request;
  request.arguments = std::move(arguments);
  request.input = std::move(input);
  return runMosaiko(request);
}

}  // namespace support
