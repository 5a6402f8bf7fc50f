/*
 * Starts programs by fork and exec, follows them with waitpid and ends them when their time is up.
 * spawn prepares the arguments, and become sets up the child's descriptors, environment and
 * directory before exec. ChildProcess learns of the end through running(), which reaps the child
 * and stores the result that waitFor, signal and stop rely on. runTool instead reads the output
 * through a pipe until it closes, then waits for the exit, with one deadline for both.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace support {
namespace {

void redirect(int target, const std::optional<std::filesystem::path>& file, int flags) {
  const int fd = file ? open(file->c_str(), flags | O_CREAT | O_TRUNC, 0644) : open("/dev/null", flags);
  if (fd < 0) _exit(126);
  if (dup2(fd, target) < 0) _exit(126);
  // If the target was closed, open may return that very number; dup2 then changes nothing, and
  // closing fd would lose the stream.
  if (fd != target) close(fd);
}

// In the child after fork: only async-signal-safe work until exec, apart from the
// environment, which this single-threaded child owns.
[[noreturn]] void become(const ChildRequest& request, std::vector<char*>& argv, int outFd) {
  setpgid(0, 0);  // so that a signal meant for the test's group does not reach it
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
  if (in != STDIN_FILENO) close(in);
  if (outFd >= 0) {
    // The copy made by dup2 does not inherit close-on-exec, so standard output survives exec while
    // the pipe's own descriptors close.
    if (dup2(outFd, STDOUT_FILENO) < 0) _exit(126);
  } else {
    redirect(STDOUT_FILENO, request.standardOutput, O_WRONLY);
  }
  redirect(STDERR_FILENO, request.standardError, O_WRONLY);
  // Clears close-on-exec, which would otherwise close the descriptor at exec.
  if (request.inheritedFd >= 0) fcntl(request.inheritedFd, F_SETFD, 0);
  applyEnvironment(request.environment);
  // Comes after the redirections, so relative output paths start from the parent's directory, but
  // a relative program path containing a slash starts from the new one.
  if (request.workingDirectory && chdir(request.workingDirectory->c_str()) != 0) _exit(126);
  execvp(request.program.c_str(), argv.data());
  // Reached only if exec failed. _exit skips the exit handlers and buffered output copied from the
  // parent.
  _exit(127);
}

pid_t spawn(const ChildRequest& request, int outFd) {
  std::vector<std::string> words = {request.program};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  // argv points into words, so words must not change after this. Building both before the fork
  // spares the child the allocations.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) become(request, argv, outFd);
  return pid;
}

// A child killed by signal 9 gives exitStatus -1 and killedBySignal 9; one that calls exit(3)
// gives 3 and 0.
ChildEnd endOf(int status) {
  ChildEnd end;
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.killedBySignal = WTERMSIG(status);
  return end;
}

}  // namespace

void applyEnvironment(const EnvironmentChanges& changes) {
  for (const auto& [name, value] : changes) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

ChildProcess::ChildProcess(const ChildRequest& request) { pid_ = spawn(request, -1); }

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && running()) {
    kill(pid_, SIGKILL);
    waitFor(std::chrono::milliseconds(5000));
  }
}

bool ChildProcess::running() {
  // Once the child is reaped its pid may be given to another process, so it is not waited for
  // again.
  if (pid_ <= 0 || end_) return false;
  int status = 0;
  pid_t done = 0;
  do { done = waitpid(pid_, &status, WNOHANG); } while (done < 0 && errno == EINTR);
  if (done == pid_) {
    end_ = endOf(status);
    return false;
  }
  // With WNOHANG, 0 means the child is still running; an error such as having no such child counts
  // as not running.
  return done == 0;
}

std::optional<ChildEnd> ChildProcess::waitFor(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // The child is checked before the clock, so even a limit of 0 notices one that has already
    // ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    usleep(10000);
  }
  return end_;
}

void ChildProcess::signal(int number) {
  // The check of end_ keeps the signal from reaching a process that has taken over a reaped pid.
  if (pid_ > 0 && !end_) kill(pid_, number);
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (!running()) return;
  kill(pid_, SIGTERM);
  if (waitFor(grace)) return;
  kill(pid_, SIGKILL);
  waitFor(std::chrono::milliseconds(5000));
}

ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChanges& environment, std::chrono::milliseconds limit) {
  ToolResult result;
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  ChildRequest request;
  request.program = program;
  request.arguments = arguments;
  request.environment = environment;
  const pid_t pid = spawn(request, fds[1]);
  // The parent must give up its write end, or read would never report the end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool overran = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      overran = true;
      break;
    }
    pollfd fd = {fds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // After a timeout the loop goes back to the top, where the deadline check ends it.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means that every copy of the write end is closed, including those the tool's own
    // children hold.
    if (got <= 0) break;
    result.standardOutput.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  // A tool that closed its output may still be finishing; it gets the rest of its time.
  int status = 0;
  for (;;) {
    if (overran) kill(pid, SIGKILL);
    // After SIGKILL the wait may block, as the child is about to end; before that it only looks,
    // so the deadline still counts.
    const pid_t done = waitpid(pid, &status, overran ? 0 : WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) overran = true;
    if (done == 0) usleep(1000);
  }
  if (!overran) result.end = endOf(status);
  return result;
}

std::optional<std::filesystem::path> findOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  // The fallback is for an unset PATH only; one that is set but empty finds nothing.
  std::istringstream directories(path ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (directory.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(directory) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace support
