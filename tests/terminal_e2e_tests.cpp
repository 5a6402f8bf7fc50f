// The real binary in the terminal host, inside a tmux server of its own: the console
// dialogue, the braille picture against the capture of the same run, the terminal as it was
// left, and the keys that ended the last waits reaching the shell.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/cp437.h"
#include "support/capture_files.h"
#include "support/given_back_keys.h"
#include "support/shell_quoted.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

using support::shellQuoted;

// Runs a shell command and returns what it printed.
std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// Gone, or a zombie: ended, but not yet reaped. bash reaps a stopped job that its kill
// continued only when it next looks, which may be after the test has.
bool processEnded(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string fields((std::istreambuf_iterator<char>(stat)), {});
  const std::size_t nameEnd = fields.rfind(')');  // the state follows the name in parentheses
  return nameEnd != std::string::npos && fields.compare(nameEnd + 1, 2, " Z") == 0;
}

bool tmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::vector<std::u32string> linesOf(const std::string& utf8) {
  std::vector<std::u32string> lines(1);
  std::string_view rest = utf8;
  while (!rest.empty()) {
    if (rest.front() == '\n') {
      lines.emplace_back();
      rest.remove_prefix(1);
      continue;
    }
    if (const std::optional<char32_t> c = pc::decodeUtf8(rest)) lines.back() += *c;
  }
  return lines;
}

// The braille that the picture in a 320x200 capture makes at full size.
std::vector<std::u32string> expectedBraille(const support::RgbImage& image) {
  std::vector<std::u32string> rows;
  const auto inkAt = [&](int x, int y) {
    const pc::Rgb c = image.at(x, y);
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b >= 127.5;
  };
  // Unicode's dot numbering: bits 0-2 and 6 down the left column, 3-5 and 7 down the right.
  const int bits[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
  for (int row = 0; row < 50; ++row) {
    std::u32string line;
    for (int column = 0; column < 160; ++column) {
      unsigned pattern = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if (inkAt(column * 2 + dx, row * 4 + dy)) pattern |= 1u << bits[dy][dx];
        }
      }
      line += static_cast<char32_t>(0x2800 + pattern);
    }
    rows.push_back(line);
  }
  return rows;
}

class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    static std::atomic<int> serial{0};
    socket_ = "mosaiko-e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  }

  void TearDown() override {
    if (!started_) return;
    commandOutput(tmux("kill-server") + " 2>/dev/null");
    // A run the test left going ends on the hangup with a capture of its last screen; its
    // folder goes only after that, or the run would make the capture folder again.
    if (const pid_t pid = binaryPid(); pid > 0) {
      EXPECT_TRUE(eventually([&] { return processEnded(pid); }, 60s)) << "the run outlived its terminal";
    }
    started_ = false;
  }

  std::string tmux(const std::string& arguments) const {
    // The socket's folder in the test's own, which goes with it, not in /tmp.
    return "TMUX_TMPDIR=" + shellQuoted(dir_.path().string()) + " tmux -u -f /dev/null -L " +
           shellQuoted(socket_) + " " + arguments;
  }

  // The binary in a tmux pane, with a shell around it that reports what it finds afterwards.
  void start(int columns, int rows, int readSeconds = 10) {
    startScript(columns, rows,
                runLine() + "\n" + "echo \"status:$?\"\n" + "read -r -n2 -t " + std::to_string(readSeconds) +
                    " k\n" + "echo \"got:[$k]\"\n" + "[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored\n" +
                    "echo shell:done\n" + "sleep 60\n");
  }

  // The line that runs the binary, noting its process id.
  std::string runLine(const std::string& buildSeconds = "0") const {
    return "bash -c 'echo $$ > " + shellQuoted((dir_ / "pid").string()) + "; exec \"$@\"' mosaiko " +
           shellQuoted(MOSAIKO_BINARY) + " --terminal --build-time " + buildSeconds + " --capture " +
           shellQuoted(captureDir().string());
  }

  // An interactive shell in a tmux pane, with no start-up files and no history file.
  void startShell(int columns, int rows) {
    startPane(columns, rows,
              "env HOME=" + shellQuoted(dir_.path().string()) +
                  " HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i");
  }

  void startPane(int columns, int rows, const std::string& command) {
    const std::string session = tmux("new-session -d -x " + std::to_string(columns) + " -y " +
                                     std::to_string(rows) + " " + shellQuoted(command));
    ASSERT_EQ(std::system(session.c_str()), 0);
    started_ = true;
  }

  // A shell script in a tmux pane, after it has noted the terminal's modes in s1.
  void startScript(int columns, int rows, const std::string& body) {
    const std::filesystem::path script = dir_ / "run.sh";
    std::ofstream out(script);
    out << "s1=$(stty -g)\n" << body;
    out.close();
    startPane(columns, rows, "bash " + shellQuoted(script.string()));
  }

  std::filesystem::path captureDir() const { return dir_ / "capture"; }

  std::string screenText() const { return commandOutput(tmux("capture-pane -p")); }
  std::vector<std::u32string> screenLines() const { return linesOf(screenText()); }
  std::string paneFlag(const std::string& name) const {
    std::string value = commandOutput(tmux("display -p " + shellQuoted("#{" + name + "}")));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  void sendKeys(const std::string& keys) const {
    EXPECT_EQ(std::system((tmux("send-keys ") + keys).c_str()), 0) << keys;
  }
  void typeText(const std::string& text) const { sendKeys("-l " + shellQuoted(text)); }

  // Polls until the condition holds, for at most a few seconds.
  static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 8000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }

  bool screenShows(const std::string& text) const {
    return eventually([&] { return screenText().find(text) != std::string::npos; });
  }

  bool captured(const std::string& name) const {
    return eventually([&] { return std::filesystem::exists(captureDir() / name); });
  }

  // Whether the top-left 160x50 cells show the picture of a capture, as braille.
  bool screenShowsBrailleOf(const std::string& capture) const {
    const std::optional<support::RgbImage> image = support::readPng(captureDir() / capture);
    if (!image || image->width != 320 || image->height != 200) return false;
    const std::vector<std::u32string> expected = expectedBraille(*image);
    return eventually([&] {
      const std::vector<std::u32string> lines = screenLines();
      if (lines.size() < expected.size()) return false;
      for (std::size_t r = 0; r < expected.size(); ++r) {
        if (lines[r].substr(0, 160) != expected[r]) return false;
      }
      return true;
    });
  }

  // Whether any of the top 50 rows differs from the braille of a capture: drawing has begun.
  bool screenLeavesBrailleOf(const std::string& capture) const {
    const std::optional<support::RgbImage> image = support::readPng(captureDir() / capture);
    if (!image) return false;
    const std::vector<std::u32string> expected = expectedBraille(*image);
    return eventually([&] {
      const std::vector<std::u32string> lines = screenLines();
      for (std::size_t r = 0; r < expected.size(); ++r) {
        if (r >= lines.size() || lines[r].substr(0, 160) != expected[r]) return true;
      }
      return false;
    });
  }

  std::size_t linesReading(const std::string& text) const {
    std::size_t count = 0;
    std::istringstream screen(screenText());
    for (std::string line; std::getline(screen, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line == text) ++count;
    }
    return count;
  }

  pid_t binaryPid() const {
    std::ifstream in(dir_ / "pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  void answerTheDialogue() {
    ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
    typeText(std::string(MOSAIKO_SAMPLES_DIR) + "/logo");
    sendKeys("Enter");
    ASSERT_TRUE(screenShows("What quality would you like to use, from 1 to 8,...")) << screenText();
    typeText("8");
    sendKeys("Enter");
  }

  // The two-tone picture and the finished mosaic in braille, each ended with a key ("a", "b").
  void watchThePictures() const {
    ASSERT_TRUE(captured("002.png")) << screenText();
    EXPECT_TRUE(screenShowsBrailleOf("002.png")) << "the two-tone picture";
    sendKeys("a");
    ASSERT_TRUE(captured("003.png")) << screenText();
    EXPECT_TRUE(screenShowsBrailleOf("003.png")) << "the finished mosaic";
    sendKeys("b");
  }

  void expectTheTerminalAsItWas() const {
    EXPECT_TRUE(screenShows("shell:done")) << screenText();
    EXPECT_NE(screenText().find("modes:restored"), std::string::npos) << screenText();
    EXPECT_EQ(paneFlag("alternate_on"), "0");
    EXPECT_EQ(paneFlag("cursor_flag"), "1");
    EXPECT_EQ(paneFlag("wrap_flag"), "1");
  }

  support::TempDir dir_;
  std::string socket_;
  bool started_ = false;
};

TEST_F(TerminalEndToEnd, runs_the_whole_program_and_leaves_the_last_keys_to_the_shell) {
  start(200, 60);
  ASSERT_TRUE(screenShows("This program draws a bitmap using only ascii characters. It reads"));
  EXPECT_EQ(paneFlag("alternate_on"), "1");
  answerTheDialogue();
  ASSERT_NO_FATAL_FAILURE(watchThePictures());

  expectTheTerminalAsItWas();
  const std::string screen = screenText();
  EXPECT_NE(screen.find("status:0"), std::string::npos) << screen;
  // Both keys that ended a wait were left unread, in order, for whatever reads next; where
  // the kernel lets no program give keys back, none.
  EXPECT_NE(screen.find(support::keysCanBeGivenBack() ? "got:[ab]" : "got:[]"), std::string::npos) << screen;
  // No query renamed the pane: tmux's own title is the host's name.
  EXPECT_EQ(paneFlag("pane_title"), paneFlag("host"));
}

TEST_F(TerminalEndToEnd, says_which_part_of_the_console_a_small_terminal_shows) {
  start(60, 20);
  ASSERT_TRUE(screenShows("rows 1-19, columns 1-60 of 80x30 shown")) << screenText();
  EXPECT_TRUE(screenShows("This program draws a bitmap using only ascii characters. It"));
}

// GNU screen as it comes keeps no alternate screen: what the run drew is on the user's own
// screen, which it leaves as a full-screen program does.
TEST_F(TerminalEndToEnd, leaves_gnu_screen_cleared_with_the_cursor_at_the_bottom_left) {
  if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "screen is not installed";
  const std::filesystem::path screens = dir_ / "screens";
  std::filesystem::create_directory(screens);
  std::filesystem::permissions(screens, std::filesystem::perms::owner_all);
  std::ofstream(dir_ / "inner.sh") << runLine() << "\n"
                                   << "touch " << shellQuoted((dir_ / "ended").string()) << "\n"
                                   << "sleep 60\n";
  startScript(170, 56,
              "exec env SCREENDIR=" + shellQuoted(screens.string()) + " screen -c /dev/null bash " +
                  shellQuoted((dir_ / "inner.sh").string()) + "\n");
  answerTheDialogue();
  ASSERT_NO_FATAL_FAILURE(watchThePictures());

  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir_ / "ended"); })) << screenText();
  // Every cell blank and in the user's colours: not one escape sequence in the pane's text.
  EXPECT_TRUE(eventually([&] {
    const std::string screen = commandOutput(tmux("capture-pane -e -p"));
    return screen.find_first_not_of('\n') == std::string::npos;
  })) << commandOutput(tmux("capture-pane -e -p"));
  EXPECT_EQ(paneFlag("cursor_x"), "0");
  EXPECT_EQ(paneFlag("cursor_y"), "55");
}

TEST_F(TerminalEndToEnd, scales_the_picture_down_to_a_small_terminal_and_says_so) {
  start(100, 30, 1);
  answerTheDialogue();
  ASSERT_TRUE(captured("002.png")) << screenText();
  EXPECT_TRUE(screenShows("the picture is scaled down to fit")) << screenText();
  const std::vector<std::u32string> lines = screenLines();
  ASSERT_GE(lines.size(), 29u);
  for (std::size_t r = 0; r < 29; ++r) {
    for (const char32_t c : lines[r]) EXPECT_TRUE(c >= 0x2800 && c <= 0x28FF) << "row " << r;
  }
  kill(binaryPid(), SIGTERM);
  expectTheTerminalAsItWas();
}

// A stop signal ends the run through its end step; any other signal whose default action
// ends the process still ends it, as the shell sees, but only after the terminal is put back.
TEST_F(TerminalEndToEnd, restores_the_terminal_whatever_signal_ends_the_run) {
  struct Ending {
    int signal;
    int status;
  };
  for (const Ending ending :
       {Ending{SIGTERM, 0}, Ending{SIGHUP, 0}, Ending{SIGSEGV, 128 + SIGSEGV}, Ending{SIGABRT, 128 + SIGABRT},
        Ending{SIGQUIT, 128 + SIGQUIT}, Ending{SIGUSR1, 128 + SIGUSR1}, Ending{SIGALRM, 128 + SIGALRM},
        Ending{SIGPIPE, 128 + SIGPIPE}, Ending{SIGRTMIN + 2, 128 + SIGRTMIN + 2}}) {
    SCOPED_TRACE(ending.signal);
    TearDown();
    SetUp();
    start(100, 40, 1);
    ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
    typeText("half a name");
    ASSERT_TRUE(screenShows("half a name"));
    const pid_t pid = binaryPid();
    ASSERT_GT(pid, 0);
    kill(pid, ending.signal);
    expectTheTerminalAsItWas();
    EXPECT_NE(screenText().find("status:" + std::to_string(ending.status)), std::string::npos)
        << screenText();
  }
}

TEST_F(TerminalEndToEnd, breaks_off_the_reply_at_ctrl_c_and_takes_the_key_that_follows) {
  start(100, 40, 1);
  ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
  typeText("abc");
  // Ctrl+C drops the keys typed ahead, so it comes once the reply shows them.
  ASSERT_TRUE(screenShows("load... abc")) << screenText();
  sendKeys("C-c");
  ASSERT_TRUE(screenShows("abc*Break*")) << screenText();
  ASSERT_TRUE(screenShows("Hit any key to return to system")) << screenText();
  sendKeys("z");
  expectTheTerminalAsItWas();
  const std::string screen = screenText();
  EXPECT_NE(screen.find("status:0"), std::string::npos) << screen;
  // This wait takes its key, so nothing is left for the shell.
  EXPECT_NE(screen.find("got:[]"), std::string::npos) << screen;
}

TEST_F(TerminalEndToEnd, leaves_the_terminal_as_it_was_while_suspended_and_draws_again_on_continuing) {
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Ctrl+Z" : "SIGTSTP");
    TearDown();
    SetUp();
    // With job control the shell gets the terminal back while the run is stopped.
    startScript(100, 40,
                "set -m\n" + runLine() + "\n" + "echo \"stopped:$?\"\n" +
                    "[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored-while-stopped\n" +
                    "read -r -n1 k\n" + "fg %1 >/dev/null\n" + "echo \"status:$?\"\n" +
                    "[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored\n" + "echo shell:done\n" +
                    "sleep 60\n");
    ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
    typeText("half");
    ASSERT_TRUE(screenShows("half"));
    if (byKey) {
      sendKeys("C-z");
    } else {
      kill(binaryPid(), SIGTSTP);
    }
    ASSERT_TRUE(screenShows("stopped:148")) << screenText();
    EXPECT_TRUE(screenShows("modes:restored-while-stopped")) << screenText();
    EXPECT_EQ(paneFlag("alternate_on"), "0");
    EXPECT_EQ(paneFlag("cursor_flag"), "1");
    EXPECT_EQ(paneFlag("wrap_flag"), "1");

    sendKeys("x");  // the shell's read, which then continues the run
    EXPECT_TRUE(eventually([&] { return paneFlag("alternate_on") == "1"; })) << screenText();
    EXPECT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
    EXPECT_TRUE(screenShows("half")) << "the reply being edited, drawn again";
    typeText("way");
    EXPECT_TRUE(screenShows("halfway")) << "keys reach the run again";
    kill(binaryPid(), SIGTERM);
    expectTheTerminalAsItWas();
    EXPECT_NE(screenText().find("status:0"), std::string::npos) << screenText();
  }
}

// The shell's kill sends SIGTERM and SIGCONT to a stopped job, which then ends from the
// background, where setting the terminal up again would stop it once more.
TEST_F(TerminalEndToEnd, ends_through_its_end_step_when_killed_while_suspended) {
  startShell(200, 60);
  ASSERT_TRUE(screenShows("$")) << screenText();
  typeText("s1=$(stty -g)");
  sendKeys("Enter");
  typeText(runLine());
  sendKeys("Enter");
  answerTheDialogue();
  ASSERT_TRUE(captured("002.png")) << screenText();
  sendKeys("C-z");
  ASSERT_TRUE(screenShows("Stopped")) << screenText();
  const pid_t pid = binaryPid();
  ASSERT_GT(pid, 0);
  typeText("kill %1");
  sendKeys("Enter");
  EXPECT_TRUE(eventually([&] { return processEnded(pid); })) << "still there, stopped again\n"
                                                             << screenText();
  typeText("[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored");
  sendKeys("Enter");
  EXPECT_TRUE(screenShows("modes:restored")) << screenText();
  EXPECT_EQ(paneFlag("alternate_on"), "0");
  EXPECT_EQ(paneFlag("cursor_flag"), "1");
}

// `sh -c` and make keep the binary in their own process group and have no job control of
// their own: Ctrl+Z stops them with it, and the shell takes the terminal back at once.
TEST_F(TerminalEndToEnd, suspends_and_continues_under_a_parent_without_job_control) {
  const std::filesystem::path makefile = dir_ / "Makefile";
  for (const bool underMake : {false, true}) {
    for (const bool duringTheBuild : {false, true}) {
      SCOPED_TRACE(std::string(underMake ? "make" : "sh -c") +
                   (duringTheBuild ? ", during the build" : ", at the picture"));
      TearDown();
      SetUp();
      std::filesystem::remove_all(captureDir());
      const std::string run = runLine(duringTheBuild ? "4" : "0") + "; echo inner:$?";
      std::string parent = "sh -c " + shellQuoted(run);
      if (underMake) {
        std::string recipe;
        for (const char c : run) recipe += c == '$' ? std::string("$$") : std::string(1, c);
        std::ofstream(makefile) << "run:\n\t" << recipe << "\n";
        parent = "make -s -f " + shellQuoted(makefile.string()) + " run";
      }
      startScript(200, 60,
                  "set -m\n" + parent + "\n" + "stopped=$?\n" +
                      // The shell may have the terminal before the run has put it back; what
                      // it writes before then goes with the alternate screen.
                      "for i in $(seq 100); do [ \"$s1\" = \"$(stty -g)\" ] && break; sleep 0.05; done\n" +
                      "echo \"stopped:$stopped\"\n" +
                      "[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored-while-stopped\n" +
                      "read -r -n1 k\n" + "fg %1 >/dev/null\n" + "echo \"status:$?\"\n" +
                      "[ \"$s1\" = \"$(stty -g)\" ] && echo modes:restored\n" + "echo shell:done\n" +
                      "sleep 60\n");
      answerTheDialogue();
      ASSERT_TRUE(captured("002.png")) << screenText();
      ASSERT_TRUE(screenShowsBrailleOf("002.png")) << "the two-tone picture";
      if (duringTheBuild) {
        sendKeys("a");
        ASSERT_TRUE(screenLeavesBrailleOf("002.png")) << "the build never began";
      }
      sendKeys("C-z");
      ASSERT_TRUE(screenShows("stopped:148")) << screenText();
      EXPECT_TRUE(screenShows("modes:restored-while-stopped")) << screenText();
      EXPECT_EQ(paneFlag("alternate_on"), "0");
      EXPECT_EQ(paneFlag("cursor_flag"), "1");

      sendKeys("x");  // the shell's read, which then continues the run
      EXPECT_TRUE(eventually([&] { return paneFlag("alternate_on") == "1"; })) << screenText();
      if (!duringTheBuild) {
        EXPECT_TRUE(screenShowsBrailleOf("002.png")) << "the picture, drawn again";
        sendKeys("a");
      }
      ASSERT_TRUE(eventually([&] { return std::filesystem::exists(captureDir() / "003.png"); }, 20000ms))
          << screenText();
      EXPECT_TRUE(screenShowsBrailleOf("003.png")) << "the finished mosaic";
      sendKeys("b");
      expectTheTerminalAsItWas();
      EXPECT_NE(screenText().find("status:0"), std::string::npos) << screenText();
    }
  }
}

// A control key or an escape sequence left queued would act in the shell: Ctrl+D closes it,
// Up brings back the run's own command for the Enter that follows.
TEST_F(TerminalEndToEnd, leaves_the_shell_no_key_that_acts_on_its_own) {
  struct Ending {
    const char* atThePicture;
    const char* atTheMosaic;
  };
  for (const Ending keys : {Ending{"C-d", "C-d"}, Ending{"Up", "Enter"}, Ending{"F5", "C-d"}}) {
    SCOPED_TRACE(std::string(keys.atThePicture) + ", then " + keys.atTheMosaic);
    TearDown();
    SetUp();
    std::filesystem::remove_all(captureDir());
    startShell(200, 60);
    ASSERT_TRUE(screenShows("$")) << screenText();
    typeText(runLine() + "; echo run-$((1+1))-ended");
    sendKeys("Enter");
    answerTheDialogue();
    ASSERT_TRUE(captured("002.png")) << screenText();
    sendKeys(keys.atThePicture);
    ASSERT_TRUE(captured("003.png")) << screenText();
    sendKeys(keys.atTheMosaic);
    ASSERT_TRUE(screenShows("run-2-ended")) << screenText();
    typeText("echo alive-$((6*7))");
    sendKeys("Enter");
    EXPECT_TRUE(screenShows("alive-42")) << "the shell is gone or had something typed\n" << screenText();
    EXPECT_EQ(linesReading("run-2-ended"), 1u) << "the run was started again\n" << screenText();
    EXPECT_EQ(paneFlag("alternate_on"), "0");
  }
}

// A reply the terminal sends late, or one a multiplexer forwards, arrives as input.
TEST_F(TerminalEndToEnd, types_nothing_of_the_terminal_strings_that_arrive_at_the_name_prompt) {
  start(100, 40, 1);
  ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
  typeText("ab");
  // OSC 11 ended by ST, OSC 10 by BEL, a DCS reply, and an 8-bit OSC.
  sendKeys(
      "-H 1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 1b 5c 1b 5d 31 30 3b 72 67 62 07 1b 50 31 24 72 "
      "30 6d 1b 5c 9d 31 31 3b 78 9c");
  typeText("cd");
  ASSERT_TRUE(screenShows("abcd")) << screenText();
  const std::string screen = screenText();
  EXPECT_EQ(screen.find("rgb"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("11;"), std::string::npos) << screen;
  kill(binaryPid(), SIGTERM);
  expectTheTerminalAsItWas();
}

TEST_F(TerminalEndToEnd, types_the_first_line_of_a_paste_into_the_reply_and_never_presses_enter) {
  start(100, 40, 1);
  ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << screenText();
  // Longer than the PC's queue of 15 keys, with a character code page 437 lacks.
  const std::string first = "a pasted name longer than fifteen keys";
  commandOutput(tmux("set-buffer -- " + shellQuoted(first + "\u20ac!\nsecond line\n")));
  commandOutput(tmux("paste-buffer -p"));
  ASSERT_TRUE(screenShows(first + "!")) << screenText();
  EXPECT_EQ(screenText().find("second"), std::string::npos) << screenText();
  EXPECT_EQ(screenText().find("What quality"), std::string::npos) << "a paste pressed Enter";
  sendKeys("Enter");
  EXPECT_TRUE(screenShows("What quality")) << screenText();
}

}  // namespace
