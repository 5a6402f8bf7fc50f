/*
 * Drives program::editReply with prepared keys and checks what the user would see and get: the
 * reply, its ending, the grid cells, the cursor and the beeps. The fixture attaches a scripted
 * host to the shared machine and sets console mode, so keys queued in the host reach the editor
 * whenever it waits for input. Keys must be queued before editReply is called, since it returns
 * only at an ending key or an interrupt. A script without one ends in pc::PowerOff, which some
 * tests use to look at the grid before Enter's new line changes it.
 */
#include "program/reply_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "support/editing_keys.h"
#include "support/scripted_host.h"

namespace {

using pc::backspaceKey;
using pc::enterKey;
using pc::escapeKey;
using pc::Keystroke;
using pc::tabKey;
using program::EditedReply;
using program::ReplyEnding;
using support::deleteKey;
using support::downKey;
using support::endKey;
using support::f1Key;
using support::homeKey;
using support::insertKey;
using support::leftKey;
using support::rightKey;
using support::upKey;

constexpr Keystroke ctrlA{1, 0x1E};
constexpr Keystroke ctrlH{8, 0x23};
// Has the same character code as ctrlA and differs only in the scan code, 0 instead of 0x1E; the
// editor must tell a typed glyph from a control key by that alone.
constexpr Keystroke smileyGlyph{1, 0};  // typed text: the glyph of code 1

// Keys as a character key gives them; the scan code of a letter key does not matter here.
std::vector<Keystroke> typed(std::string_view text) {
  // Each key gets scan code 0x1E, so typed("\x01") would give ctrlA; a control glyph needs a
  // Keystroke of its own. The cast keeps characters past 127 as they are, such as 0x81, where char
  // is signed.
  std::vector<Keystroke> keys;
  for (char c : text) keys.push_back(Keystroke{static_cast<std::uint8_t>(c), 0x1E});
  return keys;
}

// These operators join keys from left to right, so one of the first two operands must be a vector.
// Two bare Keystrokes have no operator here: homeKey + deleteKey would not compile, while
// typed("a") + homeKey + deleteKey does.
std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Keystroke> operator+(std::vector<Keystroke> a, Keystroke b) {
  a.push_back(b);
  return a;
}
std::vector<Keystroke> operator+(Keystroke a, const std::vector<Keystroke>& b) {
  return std::vector<Keystroke>{a} + b;
}

class ReplyEditorTest : public ::testing::Test {
 protected:
  // The script runs out as in the headless host: the run ends. The cursor shape is taken at
  // every wait for a key.
  void SetUp() override {
    // Editing tests read this record as one shape per key, taken before that key has its effect.
    host.onInputWait = [this] { shapes.push_back(grid().cursorShape()); };
    pc::machine().attach(&host);
    gfx::resetPcAndKit();
    ASSERT_TRUE(pc::machine().setMode(pc::VideoMode::console));
  }
  void TearDown() override {
    // The machine outlives the fixture, while the host is a member of it, so the machine has to
    // let go of the host before the host is destroyed.
    gfx::resetPcAndKit();
    pc::machine().attach(nullptr);
  }

  void script(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) host.press(key);
  }
  // Queues behind keys that are already in the script, so a test may call script() first and
  // edit() for the rest; nothing is edited until both parts are queued.
  EditedReply edit(const std::vector<Keystroke>& keys) {
    script(keys);
    return program::editReply();
  }

  static pc::TextGrid& grid() { return pc::machine().text(); }
  // `count` cells read on from (row, column) as the reply wraps through them.
  static std::string cells(int row, int column, int count) {
    std::string out;
    // Counts cells through the whole grid and splits the number again: on 80 columns, 80 is row 1,
    // column 0. The caller must keep the range within the grid.
    for (int cell = row * grid().columns() + column; count-- > 0; ++cell) {
      out += static_cast<char>(grid().at(cell / grid().columns(), cell % grid().columns()));
    }
    return out;
  }
  static std::string rowText(int row) { return std::string(grid().row(row)); }
  static std::string padded(std::string text) {
    // Fills up to a whole row so that a comparison also proves the cells behind the text blank.
    // Text longer than a row would be cut to it.
    text.resize(static_cast<std::size_t>(grid().columns()), ' ');
    return text;
  }

  support::ScriptedHost host;
  std::vector<pc::CursorShape> shapes;
};

TEST_F(ReplyEditorTest, echoes_the_reply_behind_the_prompt_and_ends_it_with_a_new_line) {
  pc::machine().print("Name? ");
  const EditedReply reply = edit(typed("abc") + enterKey);
  EXPECT_EQ(reply.text, "abc");
  EXPECT_EQ(reply.ending, ReplyEnding::enter);
  EXPECT_EQ(rowText(0), padded("Name? abc"));
  EXPECT_EQ(grid().cursorRow(), 1);
  EXPECT_EQ(grid().cursorColumn(), 0);
  EXPECT_EQ(host.beeps, 0);
}

struct EditCase {
  const char* what = "";
  std::vector<Keystroke> keys;
  std::string reply;
};

std::vector<EditCase> editCases() {
  // The replies here have to fit in row 0 behind a prompt of two characters, because the test
  // compares that row alone. Tab stops count from the reply's start, not from the screen column:
  // with the cursor after "ab", Tab adds 6 blanks to reach place 8, although the prompt puts it at
  // screen column 4.
  const std::string eight(8, ' ');
  return {
      {"overwriting is the start mode", typed("abc") + homeKey + typed("X"), "Xbc"},
      {"overwriting at the end appends", typed("ab") + leftKey + typed("XYZ"), "aXYZ"},
      {"Insert switches to inserting", typed("abc") + insertKey + homeKey + typed("XY"), "XYabc"},
      {"a second Insert overwrites again", typed("abc") + insertKey + insertKey + homeKey + typed("X"),
       "Xbc"},
      {"Backspace removes the last character", typed("abc") + backspaceKey, "ab"},
      {"Backspace removes before the cursor", typed("abc") + leftKey + backspaceKey, "ac"},
      {"Backspace at the start does nothing", typed("abc") + homeKey + backspaceKey, "abc"},
      {"Ctrl+H is Backspace", typed("abc") + ctrlH, "ab"},
      {"Delete removes at the cursor", typed("abc") + homeKey + deleteKey, "bc"},
      {"Delete at the end does nothing", typed("abc") + deleteKey, "abc"},
      {"Home and End reach both ends", insertKey + typed("bc") + homeKey + typed("a") + endKey + typed("d"),
       "abcd"},
      {"Left and Right stop at the ends", leftKey + typed("a") + rightKey + rightKey + typed("b"), "ab"},
      {"Left and Right move within", typed("abcd") + leftKey + leftKey + leftKey + rightKey + typed("X"),
       "abXd"},
      {"Tab at the start gives 8 blanks", tabKey + typed("x"), eight + "x"},
      {"Tab fills up to the next multiple of 8", typed("abc") + tabKey + typed("x"), "abc     x"},
      {"Tab at a multiple of 8 goes a full stop on", typed("abcdefgh") + tabKey + typed("x"),
       "abcdefgh" + eight + "x"},
      {"Tab inserts when overwriting too", typed("abcdefghij") + homeKey + tabKey, eight + "abcdefghij"},
      {"Tab inserts when inserting", insertKey + typed("ab") + homeKey + tabKey, eight + "ab"},
      {"Tab counts from the cursor's place in the reply",
       insertKey + typed("abcdefghij") + homeKey + rightKey + rightKey + tabKey, "ab      cdefghij"},
      {"Escape clears the reply", typed("abc") + escapeKey + typed("d"), "d"},
      {"keys without a meaning are ignored", typed("a") + upKey + downKey + f1Key + ctrlA + typed("b"), "ab"},
      {"a control glyph typed as text is a character", typed("a") + smileyGlyph, "a\x01"},
      {"characters past 127 are typed", typed("\x81\xE0\xFF"), "\x81\xE0\xFF"},
  };
}

TEST_F(ReplyEditorTest, edits_the_reply_and_shows_exactly_it) {
  for (const EditCase& c : editCases()) {
    // GoogleTest runs SetUp once for the whole test, so each case calls it again to start from a
    // fresh grid and console mode.
    SetUp();
    pc::machine().print("> ");
    const EditedReply reply = edit(c.keys + enterKey);
    EXPECT_EQ(reply.text, c.reply) << c.what;
    // Comparing the full row catches characters left behind by Backspace, Delete or Escape, which
    // the reply text alone would not show.
    EXPECT_EQ(rowText(0), padded("> " + c.reply)) << c.what;
    EXPECT_EQ(host.beeps, 0) << c.what;
    host.clearScript();
  }
}

TEST_F(ReplyEditorTest, accepts_255_characters_and_beeps_at_the_next_without_adding_it) {
  std::string full;
  for (int i = 0; i < 255; ++i) full += static_cast<char>('a' + i % 26);
  // The start in column 40 makes the long reply wrap over several rows.
  pc::machine().print(std::string(40, 'P'));
  script(typed(full) + typed("y"));
  // The script is only queued so far; the beep for y comes once the editor reads it below.
  EXPECT_EQ(host.beeps, 0);
  // The first Insert turns inserting on, so z and the Tab would need room that a full reply lacks.
  // The second Insert goes back to overwriting, where Q replaces the first character and the
  // length stays 255. The last Tab is tried at the end.
  const EditedReply reply = edit(std::vector<Keystroke>{insertKey, homeKey} + typed("z") + tabKey +
                                 insertKey + typed("Q") + endKey + tabKey + enterKey);
  // Full: the 256th character, the inserted z and both Tabs beep; overwriting Q is fine.
  EXPECT_EQ(host.beeps, 4);
  EXPECT_EQ(reply.text, "Q" + full.substr(1));
  // One cell more than the reply is read, to show that the refused characters left nothing behind
  // it.
  EXPECT_EQ(cells(0, 40, 256), reply.text + " ");
  // 40 + 255 cells end in row 4 at column 55, where Enter leaves it for the next row.
  EXPECT_EQ(grid().cursorRow(), 4);
  EXPECT_EQ(grid().cursorColumn(), 0);
}

TEST_F(ReplyEditorTest, refuses_a_tab_that_would_pass_255_as_a_whole) {
  // 250 is 2 past a multiple of 8, so Tab wants 6 blanks and would reach 256. It adds none of
  // them, which leaves room for exactly the five letters of "abcde" before f is refused.
  const std::string start(250, 'x');
  const EditedReply reply = edit(typed(start) + tabKey + typed("abcde") + typed("f") + enterKey);
  EXPECT_EQ(host.beeps, 2);  // the Tab (6 blanks) and the 256th character
  EXPECT_EQ(reply.text, start + "abcde");
}

TEST_F(ReplyEditorTest, backspace_over_a_wrapped_row_blanks_the_freed_cells) {
  // Leaves two cells in row 0: a and b go there, and c, d and e wrap to row 1. Four Backspaces
  // take the cursor back over the row break to column 79, just behind a.
  pc::machine().print(std::string(78, 'P'));
  // The script runs out while the editor waits for the key after the Backspaces.
  script(typed("abcde") + backspaceKey + backspaceKey + backspaceKey + backspaceKey);
  EXPECT_THROW(program::editReply(), pc::PowerOff);
  EXPECT_EQ(rowText(0), std::string(78, 'P') + "a ");
  EXPECT_EQ(rowText(1), padded(""));
  EXPECT_EQ(grid().cursorRow(), 0);
  EXPECT_EQ(grid().cursorColumn(), 79);
}

TEST_F(ReplyEditorTest, deletes_across_the_row_break_and_pulls_the_tail_back) {
  pc::machine().print(std::string(78, 'P'));
  // Deleting a and b at the start moves c and d into the last two cells of row 0 and e to the
  // front of row 1. Enter comes while the cursor is still in row 0, yet it ends in row 2: the new
  // line follows the end of the reply, not the cursor.
  const EditedReply reply = edit(typed("abcde") + homeKey + deleteKey + deleteKey + enterKey);
  EXPECT_EQ(reply.text, "cde");
  EXPECT_EQ(rowText(0), std::string(78, 'P') + "cd");
  EXPECT_EQ(rowText(1), padded("e"));
  EXPECT_EQ(grid().cursorRow(), 2);
  EXPECT_EQ(grid().cursorColumn(), 0);
}

TEST_F(ReplyEditorTest, puts_the_cursor_on_the_next_row_once_a_row_is_full) {
  pc::machine().print(std::string(78, 'P'));
  // The script runs out while the editor waits for the key after c.
  script(typed("abc"));
  EXPECT_THROW(program::editReply(), pc::PowerOff);
  EXPECT_EQ(rowText(0), std::string(78, 'P') + "ab");
  EXPECT_EQ(rowText(1), padded("c"));
  EXPECT_EQ(grid().cursorRow(), 1);
  EXPECT_EQ(grid().cursorColumn(), 1);
}

TEST_F(ReplyEditorTest, scrolls_the_grid_and_its_start_when_the_reply_passes_the_last_row) {
  for (int row = 0; row < 29; ++row) {
    pc::machine().print("line " + std::to_string(row));
    pc::machine().newLine();
  }
  pc::machine().print("Q ");
  std::string text;
  // The first 78 characters fill row 29 behind "Q ", and the other 22 need a row that only a
  // scroll can give.
  for (int i = 0; i < 100; ++i) text += static_cast<char>('0' + i % 10);
  script(typed(text));
  // Back to the start, which has moved up a row, and change the first character.
  const EditedReply reply = edit(homeKey + typed("X") + enterKey);
  EXPECT_EQ(reply.text, "X" + text.substr(1));
  // Two scrolls: one as the reply reached row 31, one for Enter's new line.
  EXPECT_EQ(rowText(0), padded("line 2"));
  // Had the editor kept its old start row after the scroll, Home would lead to the wrong row and X
  // would not replace the first character here.
  EXPECT_EQ(rowText(27), "Q " + reply.text.substr(0, 78));
  EXPECT_EQ(rowText(28), padded(reply.text.substr(78)));
  EXPECT_EQ(rowText(29), padded(""));
  EXPECT_EQ(grid().cursorRow(), 29);
  EXPECT_EQ(grid().cursorColumn(), 0);
}

TEST_F(ReplyEditorTest, keeps_the_cell_behind_a_reply_that_fills_the_last_row_on_the_grid) {
  for (int row = 0; row < 29; ++row) pc::machine().newLine();
  pc::machine().print("Q ");
  // The 78 characters reach exactly the last cell of the grid. The cursor's place behind them
  // would lie off it, so the grid scrolls already now, before another character comes.
  script(typed(std::string(78, 'r')));
  EXPECT_THROW(program::editReply(), pc::PowerOff);
  EXPECT_EQ(rowText(28), "Q " + std::string(78, 'r'));
  EXPECT_EQ(grid().cursorRow(), 29);
  EXPECT_EQ(grid().cursorColumn(), 0);
}

TEST_F(ReplyEditorTest, ctrl_c_ends_behind_the_reply_and_drops_the_keys_typed_ahead) {
  pc::machine().print("> ");
  // These keys go straight into the machine's own key queue instead of the host's script, so that
  // zz is already waiting there when Ctrl+C is read.
  for (const Keystroke& key : typed("abc") + leftKey + leftKey + pc::ctrlC + typed("zz")) {
    pc::machine().keyPressed(key);
  }
  const EditedReply reply = program::editReply();
  EXPECT_EQ(reply.ending, ReplyEnding::ctrlC);
  EXPECT_EQ(reply.text, "abc");
  EXPECT_EQ(grid().cursorRow(), 0);
  // Two Left keys had put the cursor behind a, in column 3. Ctrl+C moves it to the end of the
  // reply, 2 + 3 = 5, and unlike Enter starts no new line.
  EXPECT_EQ(grid().cursorColumn(), 5);
  EXPECT_TRUE(pc::machine().keys().empty());
}

TEST_F(ReplyEditorTest, takes_an_interrupt_as_ctrl_c_only_while_editing) {
  script(typed("ab"));
  // Runs once the keys before it are used up, so the interrupt comes in the middle of the edit.
  host.then([] { pc::machine().interrupt(); });
  const EditedReply reply = program::editReply();
  EXPECT_EQ(reply.ending, ReplyEnding::ctrlC);
  EXPECT_EQ(reply.text, "ab");
  EXPECT_FALSE(pc::machine().powerOffRequested());
  // With no edit going on, the same call asks for power off instead.
  pc::machine().interrupt();
  EXPECT_TRUE(pc::machine().powerOffRequested());
}

TEST_F(ReplyEditorTest, shows_the_mode_by_the_cursor_shape_and_restores_it_afterwards) {
  // Block differs from the underline that the edit ends with, so the last check can tell a
  // restored shape from one merely left over.
  grid().setCursorShape(pc::CursorShape::block);
  shapes.clear();
  edit(typed("a") + insertKey + typed("b") + insertKey + enterKey);
  // One entry for each of the five keys: a key that switches the mode is itself awaited in the old
  // shape, and the next key in the new one.
  const std::vector<pc::CursorShape> expected = {pc::CursorShape::underline, pc::CursorShape::underline,
                                                 pc::CursorShape::block, pc::CursorShape::block,
                                                 pc::CursorShape::underline};
  EXPECT_EQ(shapes, expected);
  EXPECT_EQ(grid().cursorShape(), pc::CursorShape::block);
}

TEST_F(ReplyEditorTest, lets_power_off_through_and_restores_the_cursor_shape) {
  // Insert leaves the block cursor on when the script runs out, so finding the underline
  // afterwards shows that the exception path restores the shape too.
  script(typed("a") + insertKey);
  EXPECT_THROW(program::editReply(), pc::PowerOff);
  EXPECT_EQ(grid().cursorShape(), pc::CursorShape::underline);
}

// Random key sequences, with and without scrolling: the reply never passes 255 characters,
// and the grid shows exactly the reply behind its start marker and blanks after it.
TEST_F(ReplyEditorTest, never_holds_more_than_255_characters_and_always_shows_just_the_reply) {
  // Tab stands twice to be drawn twice as often: with up to 8 blanks each time, it drives the
  // reply towards the limit.
  const std::vector<Keystroke> keys = {Keystroke{'a', 0x1E},
                                       Keystroke{'b', 0x30},
                                       Keystroke{' ', 0x39},
                                       Keystroke{0x81, 0},
                                       smileyGlyph,
                                       tabKey,
                                       tabKey,
                                       backspaceKey,
                                       deleteKey,
                                       leftKey,
                                       rightKey,
                                       homeKey,
                                       endKey,
                                       insertKey,
                                       upKey,
                                       ctrlA,
                                       f1Key};
  // None of the keys gives this code, nor does the text printed before it, so the first match on
  // the screen is the place where the reply starts.
  constexpr std::uint8_t marker = 0xFE;
  // A fixed seed repeats the same sequences from one test run to the next, so a failing run number
  // can be tried again.
  std::mt19937 random(20240611);
  int beepingRuns = 0;
  for (int run = 0; run < 60; ++run) {
    SetUp();
    const bool nearBottom = run % 2 == 1;
    if (nearBottom) {
      // The 50 characters and the marker leave 29 cells in row 28 and 80 in row 29, so a reply
      // that grows to 109 characters makes the grid scroll.
      for (int row = 0; row < 28; ++row) pc::machine().newLine();
      pc::machine().print(std::string(50, 'P'));
    }
    pc::machine().print(std::string(1, static_cast<char>(marker)));
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    for (int i = 0; i < 700; ++i) host.press(keys[pick(random)]);
    // Every third run clears the reply just before Enter, so all cells behind the marker must be
    // blank however long it had been.
    if (run % 3 == 0) host.press(escapeKey);
    host.press(enterKey);
    const EditedReply reply = program::editReply();
    ASSERT_LE(reply.text.size(), program::maxReplyLength);

    // Joining the rows turns a wrapped reply into one unbroken piece that can be compared
    // directly.
    std::string screen;
    for (int row = 0; row < grid().rows(); ++row) screen += rowText(row);
    const std::size_t start = screen.find(static_cast<char>(marker));
    ASSERT_NE(start, std::string::npos) << "run " << run;
    EXPECT_EQ(screen.substr(start + 1, reply.text.size()), reply.text) << "run " << run;
    EXPECT_EQ(screen.find_first_not_of(' ', start + 1 + reply.text.size()), std::string::npos)
        << "run " << run;
    host.clearScript();
    beepingRuns += host.beeps > 0 ? 1 : 0;
    // SetUp does not touch the host's count, so it is cleared here to judge each run by its own
    // beeps.
    host.beeps = 0;
  }
  // The limit itself must have been reached, or the runs proved little.
  EXPECT_GT(beepingRuns, 10);
}

TEST_F(ReplyEditorTest, tells_the_pc_the_kind_of_reply_and_its_room_left_while_it_edits) {
  std::vector<std::optional<pc::ReplyInEdit>> seen;
  // Replaces the fixture's recording of shapes; the machine is asked at each wait, which is when a
  // host would need to know about the reply.
  host.onInputWait = [&seen] { seen.push_back(pc::machine().replyInEdit()); };
  host.type("ab");
  host.press(backspaceKey);
  host.press(enterKey);
  EXPECT_FALSE(pc::machine().replyInEdit());
  const EditedReply reply = program::editReply(pc::ReplyKind::fileName);
  EXPECT_EQ(reply.text, "a");
  EXPECT_FALSE(pc::machine().replyInEdit()) << "no reply is edited once it has ended";
  std::vector<std::size_t> rooms;
  for (const auto& edited : seen) {
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->kind, pc::ReplyKind::fileName);
    rooms.push_back(edited->room);
  }
  // Room before a, b, Backspace and Enter in turn: 255 when empty, 253 with two characters, and
  // 254 again after one is removed.
  EXPECT_EQ(rooms, (std::vector<std::size_t>{255, 254, 253, 254}));
}

}  // namespace
