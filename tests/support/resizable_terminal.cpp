/*
 * Runs a test's bash script inside a real tmux pane or xterm window and lets the test drive it.
 * ResizableTerminal::start writes a FIFO and a wrapper script into the directory, then has the
 * chosen subclass open its terminal on that wrapper. The wrapper notes its tty's name and blocks
 * on the FIFO until release writes a line, once logging is set up. Later, resize asks the subclass
 * for a size and polls the kernel's view of the noted tty.
 */
#include "support/resizable_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "support/child_process.h"
#include "support/eventually.h"
#include "support/screen_from_output.h"
#include "support/shell_quoted.h"
#include "support/xvfb_session.h"

namespace support {
namespace {

using namespace std::chrono_literals;

// A file that does not exist yet reads as empty, and so does an offset past its end, so callers
// can poll before anything was written.
std::string fileText(const std::filesystem::path& path, std::size_t from = 0) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(static_cast<std::streamoff>(from));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size of the terminal whose name is in `nameFile`, as the kernel has it.
std::optional<winsize> ttySize(const std::filesystem::path& nameFile) {
  std::string name = fileText(nameFile);
  while (!name.empty() && name.back() == '\n') name.pop_back();
  if (name.empty()) return std::nullopt;
  const int fd = open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  winsize size{};
  const bool known = ioctl(fd, TIOCGWINSZ, &size) == 0;
  close(fd);
  return known ? std::optional(size) : std::nullopt;
}

// Nothing of the caller's terminal or multiplexer reaches the terminal.
const EnvironmentChanges noOuterTerminal = {
    {"TMUX", std::nullopt}, {"STY", std::nullopt}, {"COLORTERM", std::nullopt}};

class TmuxTerminal final : public ResizableTerminal {
 public:
  explicit TmuxTerminal(const std::filesystem::path& dir)
      : ResizableTerminal(dir), socket_(dir / "tmux.sock") {}
  ~TmuxTerminal() override {
    // The server runs detached, not as a child of the test, so it would outlive the test unless
    // told to end.
    if (started_) tmux({"kill-server"});
  }

  bool open(int columns, int rows, std::string& problem) {
    const ToolResult session = tmux({"new-session", "-d", "-x", std::to_string(columns), "-y",
                                     std::to_string(rows), "bash " + shellQuoted(wrapper_.string())});
    // Noted before the later steps, so that the destructor ends the server even if open fails
    // further on.
    started_ = session.end && session.end->exitStatus == 0;
    if (!started_) {
      problem = "tmux did not start its session";
      return false;
    }
    // Everything the pane's programs write, raw, into the log.
    tmux({"pipe-pane", "-o", "cat >> " + shellQuoted(log_.string())});
    if (!release()) {
      problem = "the script never started in tmux: " + state();
      return false;
    }
    return true;
  }

  // -l sends the text literally; without it a word such as Enter would be taken for a key's name.
  void type(const std::string& text) override { tmux({"send-keys", "-l", text}); }
  void pressEnter() override { tmux({"send-keys", "Enter"}); }
  std::string screen() const override { return tmux({"capture-pane", "-p"}).standardOutput; }
  std::string state() const override { return "tmux shows:\n" + screen(); }

 private:
  void requestSize(int columns, int rows) override {
    tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }

  ToolResult tmux(std::vector<std::string> arguments) const {
    // These go before the command: UTF-8, no user configuration, and a socket of its own, so that
    // kill-server cannot reach a tmux the developer is running.
    arguments.insert(arguments.begin(), {"-u", "-f", "/dev/null", "-S", socket_.string()});
    return runTool("tmux", arguments, noOuterTerminal);
  }

  std::filesystem::path socket_;
  bool started_ = false;
};

class XtermTerminal final : public ResizableTerminal {
 public:
  explicit XtermTerminal(const std::filesystem::path& dir) : ResizableTerminal(dir) {}

  bool open(int columns, int rows, std::string& problem) {
    xvfb_ = std::make_unique<XvfbSession>(30000ms, "1600x1200x24");
    if (!xvfb_->ready()) {
      problem = xvfb_->problem();
      return false;
    }
    ChildRequest request;
    request.program = "xterm";
    // -geometry counts character cells, as in 165x54. -e comes last because xterm takes everything
    // after it as the command to run.
    request.arguments = {
        "-l", "-lf",  log_.string(),    "-geometry", std::to_string(columns) + "x" + std::to_string(rows),
        "-e", "bash", wrapper_.string()};
    request.environment = environment();
    request.workingDirectory = dir_;
    request.standardError = dir_ / "xterm.log";
    xterm_ = std::make_unique<ChildProcess>(request);
    const bool found = eventually(
        [&] {
          const ToolResult search = runTool(
              "xdotool", {"search", "--onlyvisible", "--pid", std::to_string(xterm_->pid())}, environment());
          window_ = search.standardOutput.substr(0, search.standardOutput.find('\n'));
          // An xterm that has exited ends the wait too, which is why the check below looks at
          // window_ as well as found.
          return !window_.empty() || !xterm_->running();
        },
        60000ms);
    if (!found || window_.empty()) {
      problem = "no xterm window: " + state();
      return false;
    }
    // With no window manager, the keyboard goes where the focus is set.
    xdotool({"windowfocus", "--sync", window_});
    if (!release()) {
      problem = "the script never started in xterm: " + state();
      return false;
    }
    return true;
  }

  void type(const std::string& text) override { xdotool({"type", "--delay", "30", text}); }
  void pressEnter() override { xdotool({"key", "Return"}); }
  // Replays the whole log at the present size, so after a resize, text drawn for the old size is
  // laid out in the new one until the program draws again.
  std::string screen() const override { return screenFromOutput(output(), columns_, rows_); }
  std::string state() const override {
    return "xterm shows:\n" + screen() + "xterm said: " + fileText(dir_ / "xterm.log") + "\n" +
           (xvfb_ ? xvfb_->state() : std::string());
  }

 private:
  void requestSize(int columns, int rows) override {
    // With --usehints the numbers are columns and rows by the window's size hints, not pixels.
    xdotool({"windowsize", "--usehints", window_, std::to_string(columns), std::to_string(rows)});
  }

  EnvironmentChanges environment() const {
    EnvironmentChanges changes = noOuterTerminal;
    // Needs xvfb_ to be set. TERM is dropped because xterm sets its own for the script.
    changes.insert(changes.end(), {{"DISPLAY", xvfb_->display()}, {"TERM", std::nullopt}});
    return changes;
  }

  void xdotool(const std::vector<std::string>& arguments) const {
    runTool("xdotool", arguments, environment(), 20000ms);
  }

  // Declared before xterm_, so destroyed after it: the X server outlives its client.
  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<ChildProcess> xterm_;
  std::string window_;
};

}  // namespace

const char* nameOf(TerminalKind kind) { return kind == TerminalKind::tmux ? "tmux" : "xterm"; }

void PrintTo(TerminalKind kind, std::ostream* out) { *out << nameOf(kind); }

// start spells some of these file names again, as it makes the files before there is an object;
// change both together.
ResizableTerminal::ResizableTerminal(const std::filesystem::path& dir)
    : dir_(dir),
      log_(dir / "terminal-output"),
      wrapper_(dir / "terminal-start.sh"),
      ttyName_(dir / "terminal-tty"),
      go_(dir / "terminal-go") {}

std::optional<std::string> ResizableTerminal::missingProgram(TerminalKind kind) {
  const std::vector<std::string> programs = kind == TerminalKind::tmux
                                                ? std::vector<std::string>{"tmux"}
                                                : std::vector<std::string>{"Xvfb", "xterm", "xdotool"};
  for (const std::string& program : programs) {
    if (!findOnPath(program)) return program;
  }
  return std::nullopt;
}

std::unique_ptr<ResizableTerminal> ResizableTerminal::start(TerminalKind kind,
                                                            const std::filesystem::path& dir,
                                                            const std::filesystem::path& script, int columns,
                                                            int rows, std::string& problem) {
  const std::filesystem::path go = dir / "terminal-go";
  // mkfifo fails if the name exists, so a directory serves one terminal. The FIFO has to be there
  // before the wrapper runs: a failed read would not stop the wrapper, and the script would start
  // at once.
  if (mkfifo(go.c_str(), 0600) != 0) {
    problem = "no FIFO at " + go.string();
    return nullptr;
  }
  const std::filesystem::path ttyName = dir / "terminal-tty";
  // The temporary stream closes at the end of this statement, so the wrapper is written out before
  // a terminal runs it. The tty name goes to a .part file that is then renamed, so ttySize sees
  // the whole name or none.
  std::ofstream(dir / "terminal-start.sh")
      << "tty > " << shellQuoted(ttyName.string() + ".part") << " && mv "
      << shellQuoted(ttyName.string() + ".part") << " " << shellQuoted(ttyName.string()) << "\n"
      << "read -r _ < " << shellQuoted(go.string()) << "\n"
      << "cd " << shellQuoted(dir.string()) << "\n"
      << "exec bash " << shellQuoted(script.string()) << "\n";
  std::unique_ptr<ResizableTerminal> terminal;
  bool opened = false;
  if (kind == TerminalKind::tmux) {
    auto tmux = std::make_unique<TmuxTerminal>(dir);
    opened = tmux->open(columns, rows, problem);
    terminal = std::move(tmux);
  } else {
    auto xterm = std::make_unique<XtermTerminal>(dir);
    opened = xterm->open(columns, rows, problem);
    terminal = std::move(xterm);
  }
  if (!opened) return nullptr;
  terminal->columns_ = columns;
  terminal->rows_ = rows;
  return terminal;
}

// The script waits in an open of the FIFO for reading; an open for writing that does not
// wait succeeds only once it does.
bool ResizableTerminal::release() {
  int fd = -1;
  eventually(
      [&] {
        fd = ::open(go_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
      },
      60000ms);
  if (fd < 0) return false;
  const bool written = write(fd, "\n", 1) == 1;
  close(fd);
  return written;
}

// After resize(150, 50) the result is true once ws_col is 150 and ws_row is 50. If the wait gives
// up first it is false, though columns_ and rows_ already hold the new size.
bool ResizableTerminal::resize(int columns, int rows) {
  requestSize(columns, rows);
  columns_ = columns;
  rows_ = rows;
  return eventually([&] {
    const std::optional<winsize> size = ttySize(ttyName_);
    return size && size->ws_col == columns && size->ws_row == rows;
  });
}

std::string ResizableTerminal::output(std::size_t from) const { return fileText(log_, from); }

// No log yet counts as 0. A test can note this before an action and pass it to output to read just
// what came after.
std::size_t ResizableTerminal::outputSize() const {
  std::error_code error;
  const auto size = std::filesystem::file_size(log_, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

}  // namespace support
