/*
 * Starts a program on the far side of a pseudo-terminal and keeps the near side, master_, for the
 * test. Typing writes to that descriptor, reading drains it into output_, and resizing sets its
 * window size. The descriptor doesn't block, so reading returns at once with whatever has arrived,
 * and output_ grows over the object's life rather than starting afresh with each call.
 */
#include "support/pty_run.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace support {
namespace {

winsize winsizeOf(PtySize size) {
  winsize out{};
  out.ws_col = static_cast<unsigned short>(size.columns);
  out.ws_row = static_cast<unsigned short>(size.rows);
  out.ws_xpixel = static_cast<unsigned short>(size.widthPixels);
  out.ws_ypixel = static_cast<unsigned short>(size.heightPixels);
  return out;
}

}  // namespace

PtyRun::PtyRun(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
               const EnvironmentChanges& environment, const std::filesystem::path& workingDirectory,
               PtySize size) {
  std::vector<std::string> words = {binary.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into these strings, so words must stay unchanged from here until execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  winsize window = winsizeOf(size);
  pid_ = forkpty(&master_, nullptr, nullptr, &window);
  if (pid_ == 0) {
    // Opened before the chdir below, so a relative working directory is still resolved from the
    // test's own directory. Status 126 means this preparation failed, 127 that the binary could
    // not be executed.
    const int err = open((workingDirectory / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    applyEnvironment(environment);
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Without this, output() would hang in read as soon as the program paused.
  if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyRun::~PtyRun() {
  // A failed fork leaves -1 here, and kill with -1 would signal every process the test may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyRun::type(const std::string& text) const {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(master_, text.data() + done, text.size() - done);
    // A write may take only part of the text, so the next one resumes after it. A full terminal
    // buffer is tried again straight away; other errors give up on the rest.
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) return;
  }
}

const std::string& PtyRun::output() {
  char buffer[4096];
  // Stops when nothing is waiting, at the end of the stream, or on an error, such as the one Linux
  // reports once the program's side is closed.
  for (ssize_t got; (got = read(master_, buffer, sizeof buffer)) > 0;) {
    output_.append(buffer, static_cast<std::size_t>(got));
  }
  return output_;
}

const std::string& PtyRun::outputOnceQuiet() {
  // Quiet means two equal sizes 200 ms apart: 0, then 500, then 500 again returns. If nothing has
  // been written at the first look, it returns at once with the empty text.
  for (std::size_t size = 0; size != output().size();) {
    size = output_.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return output_;
}

void PtyRun::resize(PtySize size) const {
  const winsize window = winsizeOf(size);
  ioctl(master_, TIOCSWINSZ, &window);
}

}  // namespace support
