// The real binary in the terminal host, made larger or smaller at each moment of a run, in
// tmux and in xterm: the run still ends at once on its last key, and leaves the shell the
// keys it leaves without a resize. Each moment is met by waiting for what the run shows
// then: the question on the screen, a capture of the picture, the walk's first frame.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "hosts/terminal/startup_query.h"
#include "support/capture_files.h"
#include "support/eventually.h"
#include "support/given_back_keys.h"
#include "support/resizable_terminal.h"
#include "support/shell_quoted.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using support::eventually;
using support::TerminalKind;

// The moments of a run at which the terminal is resized.
enum Moment : unsigned {
  inTheDialogue = 1,
  duringTheAtlas = 2,
  atTheFirstWait = 4,
  duringTheWalk = 8,
  atTheLastWait = 16,
};

struct ResizeCase {
  const char* name;
  unsigned moments;
  int resizesEachTime = 1;  // one after another, without waiting for the run to take them
};

const ResizeCase resizeCases[] = {
    {"never", 0},
    {"in_the_dialogue", inTheDialogue},
    {"during_the_atlas", duringTheAtlas},
    {"at_the_first_wait", atTheFirstWait},
    {"during_the_walk", duringTheWalk},
    {"at_the_last_wait", atTheLastWait},
    {"three_times_at_every_moment",
     inTheDialogue | duringTheAtlas | atTheFirstWait | duringTheWalk | atTheLastWait, 3},
};

// Named in the test's output by their names alone.
void PrintTo(const ResizeCase& resizeCase, std::ostream* out) { *out << resizeCase.name; }

// Long enough that the atlas's probes (a quarter of it) and the walk are met while they run.
constexpr const char* buildSeconds = "6";
// Ends of the frames the host draws in one piece (synchronized output).
constexpr std::string_view frameEnd = "\x1b[?2026l";

class TerminalResize : public testing::TestWithParam<std::tuple<TerminalKind, ResizeCase>> {
 protected:
  void SetUp() override {
    if (const auto missing = support::ResizableTerminal::missingProgram(kind())) {
      GTEST_SKIP() << *missing << " is not installed";
    }
    std::filesystem::create_directory(dir_ / "capture");
    // The run, then what it left: its status, whether the terminal's modes are as they were,
    // and the keys queued for the shell, read at once without waiting for more.
    std::ofstream(dir_ / "run.sh")
        << "s1=$(stty -g)\n"
        << support::shellQuoted(MOSAIKO_BINARY) << " --terminal --build-time " << buildSeconds
        << " --capture capture\n"
        << "status=$?\n"
        << "s2=$(stty -g)\n"
        << "stty -icanon -echo min 0 time 0\n"
        << "dd bs=4096 count=1 of=keys 2>/dev/null\n"
        << "stty \"$s1\"\n"
        << "{ echo \"status:$status\"; [ \"$s1\" = \"$s2\" ] && echo modes:restored; }"
        << " > ended.part\n"
        << "mv ended.part ended\n"
        << "exec sleep 600\n";
    std::string problem;
    terminal_ =
        support::ResizableTerminal::start(kind(), dir_.path(), dir_ / "run.sh", columns_, rows_, problem);
    ASSERT_TRUE(terminal_) << problem;
  }

  TerminalKind kind() const { return std::get<0>(GetParam()); }
  const ResizeCase& resizeCase() const { return std::get<1>(GetParam()); }
  bool resizedAt(Moment moment) const { return (resizeCase().moments & moment) != 0; }

  std::filesystem::path captured(const std::string& name) const { return dir_ / "capture" / name; }
  bool captureComes(const std::string& name) const {
    return eventually([&] { return std::filesystem::exists(captured(name)); }, 60000ms);
  }

  bool screenShows(std::string_view text) const {
    return eventually([&] { return terminal_->screen().find(text) != std::string::npos; }, 30000ms);
  }

  // Whether `text` comes to be written to the terminal after byte `from` of its output.
  bool written(std::string_view text, std::size_t from = 0) const {
    return eventually([&] { return terminal_->output(from).find(text) != std::string::npos; }, 30000ms);
  }

  // The terminal, made another size as many times as the case says; then, once the run has
  // asked the terminal's limits again and drawn a whole frame after that, it has taken the
  // resize.
  void resizeAndWaitForTheRun() {
    const std::size_t from = terminal_->outputSize();
    for (int i = 0; i < resizeCase().resizesEachTime; ++i) {
      large_ = !large_;
      ASSERT_TRUE(terminal_->resize(large_ ? columns_ : columns_ - 15, large_ ? rows_ : rows_ - 5))
          << terminal_->state();
    }
    const bool drawnAgain = eventually(
        [&] {
          const std::string since = terminal_->output(from);
          const std::size_t asked = since.find(hosts::limitsQuery());
          return asked != std::string::npos && since.find(frameEnd, asked) != std::string::npos;
        },
        30000ms);
    ASSERT_TRUE(drawnAgain) << "the run never drew again after the resize\n" << terminal_->state();
  }

  support::TempDir dir_;
  std::unique_ptr<support::ResizableTerminal> terminal_;
  int columns_ = 165;
  int rows_ = 54;
  bool large_ = true;
};

TEST_P(TerminalResize, ends_on_its_last_key_and_leaves_the_shell_the_keys_it_leaves_without_a_resize) {
  ASSERT_TRUE(screenShows("Please state the bitmap file to load...")) << terminal_->state();
  terminal_->type(std::string(MOSAIKO_SAMPLES_DIR) + "/lo");
  if (resizedAt(inTheDialogue)) { ASSERT_NO_FATAL_FAILURE(resizeAndWaitForTheRun()); }
  terminal_->type("go");
  terminal_->pressEnter();
  ASSERT_TRUE(screenShows("What quality would you like to use, from 1 to 8,...")) << terminal_->state();
  terminal_->type("8");
  terminal_->pressEnter();

  // The console's last capture is taken as the picture's mode is set, before the atlas.
  ASSERT_TRUE(captureComes("001.png")) << terminal_->state();
  if (resizedAt(duringTheAtlas)) {
    ASSERT_NO_FATAL_FAILURE(resizeAndWaitForTheRun());
    ASSERT_FALSE(std::filesystem::exists(captured("002.png"))) << "the atlas was done before the resize";
  }

  ASSERT_TRUE(captureComes("002.png")) << terminal_->state();
  if (resizedAt(atTheFirstWait)) { ASSERT_NO_FATAL_FAILURE(resizeAndWaitForTheRun()); }
  // Nothing is drawn during a wait: the first frame after its key is the walk's. A key
  // typed during the walk is typed ahead of the last wait: it ends none, and stays for the
  // shell.
  const std::size_t beforeTheWalk = terminal_->outputSize();
  terminal_->type("a");
  ASSERT_TRUE(written(frameEnd, beforeTheWalk)) << "the walk never began\n" << terminal_->state();
  terminal_->type("x");
  ASSERT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk was done before its key";
  if (resizedAt(duringTheWalk)) {
    ASSERT_NO_FATAL_FAILURE(resizeAndWaitForTheRun());
    ASSERT_FALSE(std::filesystem::exists(captured("003.png"))) << "the walk was done before the resize";
  }

  ASSERT_TRUE(captureComes("003.png")) << terminal_->state();
  if (resizedAt(atTheLastWait)) { ASSERT_NO_FATAL_FAILURE(resizeAndWaitForTheRun()); }
  terminal_->type("b");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir_ / "ended"); }, 2000ms))
      << "the run did not end within 2 s of its last key\n"
      << terminal_->state();

  const std::string ended = support::readFile(dir_ / "ended").value_or("");
  EXPECT_NE(ended.find("status:0"), std::string::npos) << ended;
  EXPECT_NE(ended.find("modes:restored"), std::string::npos) << ended;
  // The keys that ended the two waits and the one between them, in order; where the kernel
  // lets no program give keys back, none.
  EXPECT_EQ(support::readFile(dir_ / "keys").value_or("?"), support::keysCanBeGivenBack() ? "axb" : "");
}

std::string caseName(const testing::TestParamInfo<std::tuple<TerminalKind, ResizeCase>>& info) {
  return std::string(support::nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Moments, TerminalResize,
                         testing::Combine(testing::Values(TerminalKind::tmux, TerminalKind::xterm),
                                          testing::ValuesIn(resizeCases)),
                         caseName);

}  // namespace
