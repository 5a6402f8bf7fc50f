// The real binary in the terminal host, on a pseudo-terminal whose "terminal" is the test
// itself: it answers the start-up query late, too late, or not at all after a resize, as
// a terminal over a slow link or a simple one does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/eventually.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// An xterm as a VT340 at 160x50 cells of 10x20 pixels, its largest sixel image 1300x1300:
// a picture at scale 4, where the limit assumed without an answer gives 3.
constexpr std::string_view vt340Replies =
    "\x1b[?2;0;1300;1300S\x1b[4;1000;1600t\x1b[6;20;10t\x1b[?63;1;2;4;6c";
constexpr support::PtySize vt340Size{160, 50, 1600, 1000};
constexpr std::string_view sixelStart = "\x1bP0;1;0q\"1;1;";
constexpr std::string_view fullBrailleCell = "\u28ff";

using support::eventually;

// The scale of the last sixel strip sent from `from` on: its width in PC pixels of 320.
std::optional<int> lastSixelScale(const std::string& output, std::size_t from) {
  const std::size_t at = output.rfind(sixelStart);
  if (at == std::string::npos || at < from) return std::nullopt;
  return std::stoi(output.substr(at + sixelStart.size())) / 320;
}

class TerminalReplies : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(dir_ / "capture"); }

  // In the tests' own world (an xterm's TERM, no display), with `more` changed.
  void start(const support::EnvironmentChanges& more = {}) {
    run_.emplace(
        MOSAIKO_BINARY,
        std::vector<std::string>{"--terminal", "--build-time", "0", "--capture", (dir_ / "capture").string()},
        more, dir_.path(), vt340Size);
    ASSERT_GT(run_->pid(), 0);
    ASSERT_TRUE(eventually([&] { return output().find("\x1b[c") != std::string::npos; })) << output();
    asked_ = std::chrono::steady_clock::now();
  }

  const std::string& output() { return run_->output(); }

  void answerTheDialogue() {
    ASSERT_TRUE(eventually([&] { return output().find("load...") != std::string::npos; })) << output();
    run_->type(std::string(MOSAIKO_SAMPLES_DIR) + "/logo\r8\r");
    ASSERT_TRUE(eventually([&] {
      output();
      return std::filesystem::exists(dir_ / "capture" / "002.png");
    })) << output();
  }

  support::TempDir dir_;
  std::optional<support::PtyRun> run_;
  std::chrono::steady_clock::time_point asked_;  // when the start-up query was seen
};

// The answer is the late one of a slow link: 1.5 s after the query came, counted from the
// moment it was seen, so that a slow test adds nothing to it.
TEST_F(TerminalReplies, that_take_a_round_trip_of_one_and_a_half_seconds_still_give_sixel) {
  ASSERT_NO_FATAL_FAILURE(start());
  std::this_thread::sleep_until(asked_ + 1500ms);
  ASSERT_EQ(output().find("load..."), std::string::npos) << "the run stopped waiting for the answer";
  run_->type(std::string(vt340Replies));
  ASSERT_NO_FATAL_FAILURE(answerTheDialogue());
  EXPECT_TRUE(eventually([&] { return lastSixelScale(output(), 0).has_value(); })) << "no sixel";
  EXPECT_EQ(output().find(fullBrailleCell), std::string::npos);
}

// Past the bound the run goes on in braille, and the replies that come then are no keys:
// the name typed after them loads the picture.
TEST_F(TerminalReplies, that_come_too_late_are_never_typed_as_keys) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return output().find("load...") != std::string::npos; }, 10s)) << output();
  run_->type(std::string(vt340Replies));
  ASSERT_NO_FATAL_FAILURE(answerTheDialogue());
  EXPECT_TRUE(eventually([&] { return output().find(fullBrailleCell) != std::string::npos; }));
  EXPECT_EQ(output().find(sixelStart), std::string::npos);
}

// After a resize the limits are asked again; a terminal that does not answer keeps its
// last answers, and the picture is drawn again as before, after the bound.
TEST_F(TerminalReplies, that_stop_after_a_resize_leave_the_last_answers_standing) {
  ASSERT_NO_FATAL_FAILURE(start());
  run_->type(std::string(vt340Replies));
  ASSERT_NO_FATAL_FAILURE(answerTheDialogue());
  ASSERT_TRUE(eventually([&] { return lastSixelScale(output(), 0) == 4; })) << "the picture at scale 4";
  const std::size_t beforeResize = run_->outputOnceQuiet().size();
  run_->resize(support::PtySize{200, 62, 2000, 1240});
  EXPECT_TRUE(eventually([&] { return output().find("\x1b[c", beforeResize) != std::string::npos; }))
      << "the limits were not asked again";
  EXPECT_TRUE(eventually([&] { return lastSixelScale(output(), beforeResize) == 4; }))
      << "the picture, drawn again within the last sixel limit";
  EXPECT_EQ(output().find(fullBrailleCell, beforeResize), std::string::npos);
}

// Inside tmux 3.4 and later the answers are tmux's, with sixel whatever the terminal outside
// shows: sixel is drawn only where tmux says its client's terminal shows it. Here a tmux of
// the test's own on PATH says what its client's terminal has.
TEST_F(TerminalReplies, inside_tmux_give_sixel_only_where_the_client_s_terminal_shows_it) {
  struct Client {
    const char* name;
    std::optional<std::string> features;  // nothing: no tmux to ask
    bool sixel;
  };
  for (const Client& client : {Client{"a_vt340", "256,bpaste,RGB,sixel,title", true},
                               Client{"a_plain_xterm", "256,bpaste,RGB,title", false},
                               Client{"no_tmux_to_ask", std::nullopt, false}}) {
    SCOPED_TRACE(client.name);
    run_.reset();
    std::filesystem::remove_all(dir_ / "capture");
    std::filesystem::create_directory(dir_ / "capture");
    const std::filesystem::path bin = dir_ / client.name;
    std::filesystem::create_directories(bin);
    if (client.features) {
      std::ofstream(bin / "tmux") << "#!/bin/sh\n"
                                  << "[ \"$*\" = 'display-message -p #{client_termfeatures}' ] && echo "
                                  << *client.features << "\n";
      std::filesystem::permissions(bin / "tmux", std::filesystem::perms::owner_all);
    }
    ASSERT_NO_FATAL_FAILURE(start({{"TMUX", "/tmp/tmux-0/default,1,0"},
                                   {"TERM", "tmux-256color"},
                                   {"PATH", bin.string() + ":/usr/bin:/bin"}}));
    run_->type(std::string(vt340Replies));
    ASSERT_NO_FATAL_FAILURE(answerTheDialogue());
    EXPECT_TRUE(eventually(
        [&] { return output().find(client.sixel ? sixelStart : fullBrailleCell) != std::string::npos; }));
    EXPECT_EQ(output().find(client.sixel ? fullBrailleCell : sixelStart), std::string::npos);
  }
}

}  // namespace
