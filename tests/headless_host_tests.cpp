/*
 * Drives the headless host through the PC it is attached to, with bytes written to a pipe or a
 * file standing in for the user's typing. Bytes go in at one end, the host turns them into presses
 * on the shared machine, and the tests check the press count, the key queue, the power-off request
 * and the text or captures that come out. The fixture resets the machine before a test, and
 * start() must run before the machine is asked for keys. The last tests use a real file instead,
 * to check where its read position stands once the host is done.
 */
#include "hosts/headless/headless_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "support/capture_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using Press = std::optional<pc::Keystroke>;

// Scan code 0: the script carries characters, so the host has no key position to report for them.
constexpr pc::Keystroke typed(std::uint8_t character) { return {character, 0}; }
constexpr pc::Keystroke enter = pc::enterKey;
constexpr pc::Keystroke tab = pc::tabKey;
constexpr pc::Keystroke backspace = pc::backspaceKey;
// A press that counts as a key going down but puts nothing in the queue, so a key wait ends on it
// while popping the queue finds nothing.
constexpr Press noCharacter = std::nullopt;

// The PC with a headless host whose standard input is a pipe the test writes.
class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    readEnd = fds[0];
    writeEnd = fds[1];
    gfx::resetPcAndKit();
  }

  // The machine holds a plain pointer to the host, so it is detached before the host is destroyed.
  // The pipe goes last because the host reads from its descriptor.
  void TearDown() override {
    pc::machine().attach(nullptr);
    host.reset();
    closeInput();
    close(readEnd);
  }

  hosts::HeadlessHost& start(bool canShowConsole = true,
                             std::optional<std::filesystem::path> captureDir = std::nullopt) {
    host.emplace(hosts::HeadlessSettings{readEnd, canShowConsole, captureDir}, output);
    pc::machine().attach(&*host);
    return *host;
  }

  void type(std::string_view bytes) {
    // Nothing reads the pipe while this runs, so a script has to fit in the pipe's buffer or the
    // write would block.
    ASSERT_EQ(write(writeEnd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void closeInput() {
    // The check lets a test close the input early and TearDown call this again. Closing the write
    // end is what turns an empty pipe into an end of file for the host.
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }

  // Every press the whole script makes, each with the keystroke it queued, if any.
  std::vector<Press> pressesOf(std::string_view script) {
    start();
    type(script);
    // Closed before the first read, so the read after the last key finds the end of the script
    // instead of waiting for more.
    closeInput();
    std::vector<Press> presses;
    // The guard stops a host that never asks for power-off from looping forever; it also limits a
    // script to 100 presses.
    for (int guard = 0; guard < 100 && !pc::machine().powerOffRequested(); ++guard) {
      const std::uint64_t before = pc::machine().pressCount();
      host->waitForInput();
      // The wait that discovers the end makes no press, so it must leave before the count is
      // compared.
      if (pc::machine().powerOffRequested()) break;
      EXPECT_EQ(pc::machine().pressCount(), before + 1) << "one key per read of the keyboard";
      // Popped after each press, so a key that queued two keystrokes would show up in the check
      // below.
      presses.push_back(pc::machine().keys().pop());
      EXPECT_TRUE(pc::machine().keys().empty());
    }
    return presses;
  }

  int readEnd = -1;
  int writeEnd = -1;
  std::ostringstream output;
  // Declared after the output stream it writes to, so it is destroyed first. Optional because each
  // test picks its own settings in start().
  std::optional<hosts::HeadlessHost> host;
};

struct ScriptCase {
  const char* name;
  std::string script;
  std::vector<Press> presses;
  int beeps = 0;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class HeadlessKeysTest : public HeadlessHostTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(HeadlessKeysTest, turns_each_key_of_the_script_into_one_press) {
  const ScriptCase& c = GetParam();
  EXPECT_EQ(pressesOf(c.script), c.presses);
  EXPECT_EQ(host->beeps(), c.beeps);
  EXPECT_TRUE(pc::machine().powerOffRequested()) << "the end of the script ends the run";
}

// An escape that opens no known sequence is a press of its own and the bytes after it are read as
// ordinary keys: ESC [ 2 x gives four presses, the first without a character. UTF-8 becomes code
// page 437, so C3 A9 (é) is 130; a valid character with no place there gives an empty press and
// one beep, while malformed bytes give the empty press silently. Some literals are split because a
// hex escape would swallow a following a, b or A as another digit.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeadlessKeysTest,
    ::testing::Values(
        ScriptCase{"printable_ascii", "aZ~ 0", {typed('a'), typed('Z'), typed('~'), typed(' '), typed('0')}},
        ScriptCase{"line_feed_and_carriage_return", "\n\r\r\n", {enter, enter, enter, enter}},
        ScriptCase{"tab", "\t", {tab}}, ScriptCase{"backspace_and_delete", "\b\x7f", {backspace, backspace}},
        ScriptCase{"ctrl_c", "\x03", {pc::ctrlC}},
        ScriptCase{"arrows_home_end",
                   "\x1b[D\x1b[C\x1b[H\x1b[F",
                   {pc::Keystroke{0, pc::scan::left}, pc::Keystroke{0, pc::scan::right},
                    pc::Keystroke{0, pc::scan::home}, pc::Keystroke{0, pc::scan::end}}},
        ScriptCase{"insert_delete",
                   "\x1b[2~\x1b[3~",
                   {pc::Keystroke{0, pc::scan::insert}, pc::Keystroke{0, pc::scan::del}}},
        ScriptCase{"lone_escape_at_the_end", "\x1b", {noCharacter}},
        ScriptCase{"escape_before_a_letter", "\x1bx", {noCharacter, typed('x')}},
        ScriptCase{"unknown_sequence", "\x1b[A", {noCharacter, typed('['), typed('A')}},
        ScriptCase{"broken_insert", "\x1b[2x", {noCharacter, typed('['), typed('2'), typed('x')}},
        ScriptCase{"sequence_cut_by_the_end", "\x1b[", {noCharacter, typed('[')}},
        ScriptCase{
            "other_control_bytes", std::string("\x01\x1f\0", 3), {noCharacter, noCharacter, noCharacter}},
        ScriptCase{"utf8_two_bytes", "\xc3\xa9\xc3\xa4", {typed(130), typed(132)}},
        ScriptCase{"utf8_three_bytes", "\xe2\x96\x88\xe2\x98\xba", {typed(219), typed(1)}},
        ScriptCase{"character_outside_cp437",
                   "\xe2\x82\xac"
                   "a",
                   {noCharacter, typed('a')},
                   1},
        ScriptCase{"four_byte_character_outside_cp437", "\xf0\x9f\x98\x80", {noCharacter}, 1},
        ScriptCase{"stray_continuation_byte",
                   "\x80"
                   "b",
                   {noCharacter, typed('b')}},
        ScriptCase{"truncated_sequence_before_ascii",
                   "\xc3"
                   "A",
                   {noCharacter, typed('A')}},
        ScriptCase{"truncated_sequence_at_the_end", "\xc3", {noCharacter}},
        ScriptCase{"byte_no_character_starts_with", "\xff", {noCharacter}}, ScriptCase{"nothing", "", {}}),
    [](const ::testing::TestParamInfo<ScriptCase>& param) { return std::string(param.param.name); });

TEST_F(HeadlessHostTest, takes_only_one_key_for_a_key_wait_and_leaves_the_rest_for_later) {
  start();
  type("xy");
  pc::machine().waitForPress();
  EXPECT_EQ(pc::machine().pressCount(), 1u);
  EXPECT_EQ(pc::machine().keys().size(), 1);
  // The x is still queued from the wait, so this read makes no new press; the next one has to
  // fetch y from the pipe, which brings the count to 2.
  EXPECT_EQ(pc::machine().readKey(), typed('x'));
  EXPECT_EQ(pc::machine().readKey(), typed('y'));
  EXPECT_EQ(pc::machine().pressCount(), 2u);
}

TEST_F(HeadlessHostTest, ends_the_run_when_a_read_finds_the_script_exhausted) {
  start();
  type("k");
  closeInput();
  EXPECT_EQ(pc::machine().readKey(), typed('k'));
  // A read through the machine throws once power-off is requested, whereas calling the host's
  // waitForInput directly, as pressesOf does, just leaves the request set.
  EXPECT_THROW(pc::machine().readKey(), pc::PowerOff);
}

TEST_F(HeadlessHostTest, never_waits_for_input_outside_a_read_of_the_keyboard) {
  start();  // the pipe stays open and empty: any read of it would hang here
  host->pump();
  host->displayChanged();
  host->expectUpdates(10, 1.0);
  host->keyWaitBegins();
  EXPECT_EQ(pc::machine().pressCount(), 0u);
  EXPECT_FALSE(pc::machine().powerOffRequested());
}

TEST_F(HeadlessHostTest, ends_the_run_on_sigterm) {
  start();
  // The signal is raised after start(), since without the host's handler its default action would
  // kill the test process. The pipe is open and empty, so only the signal can make the wait
  // return.
  raise(SIGTERM);
  host->waitForInput();
  EXPECT_TRUE(pc::machine().powerOffRequested());
}

// The walk's updates look for signals only now and then, but soon enough to end the run.
TEST_F(HeadlessHostTest, ends_the_run_on_sigterm_within_256_screen_updates) {
  start();
  raise(SIGTERM);
  // Lives outside the macro's block so the count survives the throw. The call that throws is not
  // counted: a throw on the 256th update leaves 255, the highest value that passes.
  int updates = 0;
  EXPECT_THROW(
      {
        for (; updates < 1000; ++updates) pc::machine().screenChanged();
      },
      pc::PowerOff);
  EXPECT_LT(updates, 256);
}

TEST_F(HeadlessHostTest, ends_the_run_on_sigint_outside_line_input) {
  start();
  raise(SIGINT);
  host->waitForInput();
  EXPECT_TRUE(pc::machine().powerOffRequested());
}

TEST_F(HeadlessHostTest, makes_sigint_a_ctrl_c_during_line_input) {
  start();
  type("ab");
  // Line input must be on before the signal arrives, as that is what makes it a key instead of the
  // end of the run. Ctrl-C then comes ahead of the a and b already waiting in the pipe.
  pc::machine().setLineInput(true);
  raise(SIGINT);
  host->waitForInput();
  EXPECT_FALSE(pc::machine().powerOffRequested());
  EXPECT_EQ(pc::machine().keys().pop(), pc::ctrlC);
  EXPECT_EQ(pc::machine().readKey(), typed('a')) << "the script goes on after the signal";
}

TEST_F(HeadlessHostTest, shows_every_mode_but_the_plain_host_only_the_start_up_text) {
  using pc::VideoMode;
  for (const VideoMode mode :
       {VideoMode::startupText, VideoMode::console, VideoMode::mode13h, VideoMode::text3}) {
    const hosts::HeadlessHost full({readEnd, true, std::nullopt}, output);
    const hosts::HeadlessHost plain({readEnd, false, std::nullopt}, output);
    EXPECT_TRUE(full.supports(mode));
    EXPECT_EQ(plain.supports(mode), mode == VideoMode::startupText);
  }
}

TEST_F(HeadlessHostTest, leaves_the_plain_host_in_the_start_up_text_when_the_console_is_asked_for) {
  start(false);
  EXPECT_FALSE(pc::machine().setMode(pc::VideoMode::console));
  EXPECT_EQ(pc::machine().mode(), pc::VideoMode::startupText);
}

TEST_F(HeadlessHostTest, prints_start_up_text_as_utf8_with_line_breaks_kept) {
  start(false);
  // Code page 437 bytes: 0x82 is é and 0x01 is the smiling face, each expected below as its
  // Unicode character.
  pc::machine().print("Caf\x82 \x01");
  pc::machine().newLine();
  pc::machine().print("ok");
  EXPECT_EQ(output.str(), "Caf\u00e9 \u263a\nok");
}

TEST_F(HeadlessHostTest, captures_before_each_mode_change_and_when_a_key_wait_begins) {
  support::TempDir temp;
  start(true, temp.path());
  // The key that lets waitForPress return; with the pipe left open, the wait would otherwise
  // block.
  type("q");
  pc::machine().setMode(pc::VideoMode::console);  // from the start-up text: nothing
  pc::machine().print("hello");
  pc::machine().setMode(pc::VideoMode::mode13h);  // the console as it stood
  pc::machine().screen()[0] = 4;
  pc::machine().waitForPress();  // the graphics screen

  EXPECT_EQ(support::captureFiles(temp.path()), (std::vector<std::string>{"001.png", "001.txt", "002.png"}));
  // The console is captured as 30 lines, each with its line end: the one holding hello and 29
  // empty ones. The graphics screen gets a picture but no text file.
  EXPECT_EQ(support::readFile(temp / "001.txt"), "hello" + std::string(29, '\n') + "\n");
  const std::optional<support::RgbImage> graphics = support::readPng(temp / "002.png");
  ASSERT_TRUE(graphics);
  EXPECT_EQ(graphics->at(0, 0), pc::machine().palette()[4]);
}

// Keys from a file, which the next reader of the same open file goes on reading.
struct LeftoverCase {
  const char* name;
  std::string script;
  int keysTaken;
  std::string_view leftFor;  // what a read after the host gets
};
void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

class HeadlessLeftoverTest : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(HeadlessLeftoverTest, leaves_a_file_read_up_to_just_after_the_last_key_taken) {
  const LeftoverCase& c = GetParam();
  support::TempDir temp;
  // The temporary stream is closed at the end of this statement, so the script is on disk before
  // the file is opened for reading.
  std::ofstream(temp / "keys", std::ios::binary) << c.script;
  const int fd = open((temp / "keys").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  gfx::resetPcAndKit();
  std::ostringstream output;
  {
    hosts::HeadlessHost host(hosts::HeadlessSettings{fd, true, std::nullopt}, output);
    pc::machine().attach(&host);
    for (int key = 0; key < c.keysTaken; ++key) pc::machine().waitForPress();
    // Detached and then destroyed at the end of this block, so the read below sees the position
    // the host finally leaves behind. The descriptor stays open throughout because that position
    // belongs to the open file.
    pc::machine().attach(nullptr);
  }
  char rest[64] = {};
  const ssize_t got = read(fd, rest, sizeof rest);
  close(fd);
  // A failed read returns -1, which is raised to 0 here so it cannot turn into a huge length.
  EXPECT_EQ(std::string_view(rest, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), c.leftFor);
}

// Keys and bytes differ: an arrow is one key of three bytes, é one key of two. In the line-end
// case five keys are n, a, m, e and Enter, which leaves the second line whole.
INSTANTIATE_TEST_SUITE_P(
    Files, HeadlessLeftoverTest,
    ::testing::Values(LeftoverCase{"after_one_letter", "abc", 1, "bc"},
                      LeftoverCase{"after_an_arrow", "\x1b[Dxy", 1, "xy"},
                      LeftoverCase{"after_a_two_byte_character", "\xc3\xa9\xc3\xa4!", 1, "\xc3\xa4!"},
                      LeftoverCase{"after_a_line_end", "name\nrest\n", 5, "rest\n"},
                      LeftoverCase{"at_its_end_when_every_key_is_taken", "ab", 2, ""}),
    [](const ::testing::TestParamInfo<LeftoverCase>& param) { return std::string(param.param.name); });

// As a script runs it: `{ mosaiko --headless; cat; } < keys`.
TEST(HeadlessRun, leaves_the_keys_after_its_last_for_the_next_reader_of_a_file) {
  support::TempDir temp;
  // No line end separates ab from the rest, so a single byte read too far would be missing from
  // what cat prints.
  std::ofstream(temp / "keys") << MOSAIKO_SAMPLES_DIR << "/logo\n8\nab"
                               << "the rest\nof the keys\n";
  // The shell takes the arguments after the command as $0 and $1, here the program and the key
  // file. The braces give both commands the same open input, and the program's own output is
  // discarded so that only cat's is compared.
  const support::ToolResult run = support::runTool(
      "sh",
      {"-c", "{ \"$0\" --headless >/dev/null; cat; } < \"$1\"", MOSAIKO_BINARY, (temp / "keys").string()}, {},
      std::chrono::seconds(60));
  ASSERT_TRUE(run.end);
  EXPECT_EQ(run.end->exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "the rest\nof the keys\n");
}

}  // namespace
