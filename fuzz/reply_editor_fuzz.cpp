// The reply editor on arbitrary key sequences, after a prompt of any length at any row. A
// model of the reply (its text, cursor and mode) follows every key; the editor must agree
// with it at every wait for a key, and the console must show the reply where it belongs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "program/reply_editor.h"
#include "support/editing_keys.h"
#include "support/scripted_host.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "reply_editor_fuzz: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

constexpr int columns = pc::Machine::consoleColumns;
constexpr int rows = pc::Machine::consoleRows;

using pc::backspaceKey;
using pc::enterKey;
using pc::escapeKey;
using pc::Keystroke;
using pc::tabKey;
using support::deleteKey;
using support::endKey;
using support::homeKey;
using support::insertKey;
using support::leftKey;
using support::rightKey;

// Editing keys, the frequent ones twice.
constexpr Keystroke editingKeys[16] = {
    backspaceKey, tabKey,       leftKey, rightKey,  homeKey,   endKey,   insertKey, deleteKey,
    escapeKey,    backspaceKey, leftKey, insertKey, deleteKey, rightKey, homeKey,   tabKey,
};
// Keys that a reply has no use for: Up, Down, F1, Ctrl+A, Ctrl+Z, a bare Alt-less scan.
constexpr Keystroke unusedKeys[6] = {
    support::upKey, support::downKey, support::f1Key, {1, 0x1E}, {26, 0x2C}, {0, 0},
};

struct Step {
  Keystroke key{};
  bool interrupt = false;  // SIGINT while the reply is edited
};

// The fuzz bytes as keys: printable characters with their key's scan code, code page 437
// characters and control glyphs typed as such (scan 0), the editing keys, keys of no use,
// runs of one character to reach the length limit, Enter, Ctrl+C and an interrupt.
std::vector<Step> keysOf(const std::uint8_t* data, std::size_t size) {
  std::vector<Step> steps;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b < 0x60) {
      steps.push_back({{static_cast<std::uint8_t>(0x20 + b), 0x10}});
    } else if (b < 0x70) {
      steps.push_back({editingKeys[b - 0x60]});
    } else if (b < 0x76) {
      steps.push_back({unusedKeys[b - 0x70]});
    } else if (b < 0xF0) {
      steps.push_back({{static_cast<std::uint8_t>(b + 0x10), 0}});  // 0x86..0xFF
    } else if (b < 0xF8) {
      const std::uint8_t next = i + 1 < size ? data[++i] : 0;
      steps.push_back({{static_cast<std::uint8_t>(1 + next % 31), 0}});
    } else if (b < 0xFC) {
      const std::uint8_t next = i + 1 < size ? data[++i] : 0;
      const Keystroke key{static_cast<std::uint8_t>(0x20 + next % 0x5F), 0x10};
      steps.insert(steps.end(), 40, Step{key});
    } else if (b < 0xFE) {
      steps.push_back({enterKey});
    } else if (b == 0xFE) {
      steps.push_back({pc::ctrlC});
    } else {
      steps.push_back({{}, true});
    }
  }
  return steps;
}

// The reply as the editing rules make it.
struct Model {
  std::string text;
  std::size_t cursor = 0;
  bool inserting = false;
  std::size_t longest = 0;  // the longest the reply has been: how far the grid scrolled
  int beeps = 0;

  void type(const std::string& characters) { put(characters, inserting); }

  void put(const std::string& characters, bool insert) {
    const std::size_t replaced = insert ? 0 : std::min(characters.size(), text.size() - cursor);
    if (text.size() - replaced + characters.size() > program::maxReplyLength) {
      ++beeps;
      return;
    }
    text.replace(cursor, replaced, characters);
    cursor += characters.size();
    longest = std::max(longest, text.size());
  }

  // Applies one key; true when it ends the reply.
  bool apply(Keystroke key) {
    if (key == enterKey || key == pc::ctrlC) return true;
    if (key == backspaceKey) {
      if (cursor > 0) text.erase(--cursor, 1);
    } else if (key == deleteKey) {
      if (cursor < text.size()) text.erase(cursor, 1);
    } else if (key == tabKey) {
      put(std::string(8 - cursor % 8, ' '), true);  // Tab always inserts
    } else if (key == escapeKey) {
      text.clear();
      cursor = 0;
    } else if (key == leftKey) {
      if (cursor > 0) --cursor;
    } else if (key == rightKey) {
      if (cursor < text.size()) ++cursor;
    } else if (key == homeKey) {
      cursor = 0;
    } else if (key == endKey) {
      cursor = text.size();
    } else if (key == insertKey) {
      inserting = !inserting;
    } else if (key.character >= 32 || (key.character != 0 && key.scan == 0)) {
      type(std::string(1, static_cast<char>(key.character)));
    }
    return false;
  }
};

struct Position {
  int row;
  int column;
};

// What the keys have done so far, as the model follows them.
struct Session {
  bool ended = false;  // the model saw Enter or Ctrl+C
  Keystroke endingKey{};
  int startCell = 0;
  Model model;

  // The cell of the reply's character `index` once the grid has scrolled `scrolled` rows.
  Position cellOf(std::size_t index, int scrolled) const {
    const int cell = startCell + static_cast<int>(index);
    return {cell / columns - scrolled, cell % columns};
  }
  int scrolledFor(std::size_t length) const {
    return std::max(0, (startCell + static_cast<int>(length)) / columns - (rows - 1));
  }
};

Session session;
support::ScriptedHost keyboard;

// Every key so far has been handled: the editor's cursor, mode and beeps match the model.
void checkAtWait() {
  const pc::TextGrid& grid = pc::machine().text();
  const Model& model = session.model;
  require(!session.ended, "the editor read on after the reply had ended");
  require(model.text.size() <= program::maxReplyLength, "the reply grew too long");
  const Position at = session.cellOf(model.cursor, session.scrolledFor(model.longest));
  require(grid.cursorRow() == at.row && grid.cursorColumn() == at.column,
          "the cursor does not stand at its place in the reply");
  require(grid.cursorShape() == (model.inserting ? pc::CursorShape::block : pc::CursorShape::underline),
          "the cursor shape does not show the insert mode");
  require(keyboard.beeps == model.beeps, "a refused key did not beep once, or an accepted one beeped");
}

void checkCursorInGrid() {
  const pc::TextGrid& grid = pc::machine().text();
  require(grid.cursorRow() >= 0 && grid.cursorRow() < grid.rows() && grid.cursorColumn() >= 0 &&
              grid.cursorColumn() < grid.columns(),
          "the cursor left the grid");
}

// The steps as the keyboard's script, one wait each, the model following every key. Keys
// typed ahead of a Ctrl+C go in with it, and must be thrown away with it.
void scriptSteps(const std::vector<Step>& steps) {
  for (std::size_t next = 0; next < steps.size();) {
    const Step step = steps[next++];
    if (step.interrupt) {
      keyboard.then([] {
        pc::machine().interrupt();
        session.ended = true;
        session.endingKey = pc::ctrlC;
      });
      continue;
    }
    std::vector<Keystroke> typedAhead;
    if (step.key == pc::ctrlC) {
      for (int i = 0; i < 3 && next < steps.size(); ++i, ++next) {
        if (!steps[next].interrupt) typedAhead.push_back(steps[next].key);
      }
    }
    keyboard.then([step, typedAhead] {
      pc::machine().keyPressed(step.key);
      if (session.model.apply(step.key)) {
        session.ended = true;
        session.endingKey = step.key;
        for (const Keystroke& key : typedAhead) pc::machine().keyPressed(key);
      }
    });
  }
}

// The console as it must be: the grid before the reply, scrolled, with the reply's
// characters from its start cell on and blanks wherever a longer reply once stood.
void checkGrid(const std::vector<std::uint8_t>& before, int scrolled) {
  std::vector<std::uint8_t> expected(before.size(), ' ');
  for (int r = scrolled; r < rows; ++r) {
    std::copy_n(before.begin() + r * columns, columns, expected.begin() + (r - scrolled) * columns);
  }
  for (std::size_t i = 0; i < session.model.longest; ++i) {
    const Position at = session.cellOf(i, scrolled);
    if (at.row < 0) continue;
    require(at.row < rows, "the reply runs below the grid");
    expected[static_cast<std::size_t>(at.row * columns + at.column)] =
        i < session.model.text.size() ? static_cast<std::uint8_t>(session.model.text[i]) : ' ';
  }
  const pc::TextGrid& grid = pc::machine().text();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      require(grid.at(r, c) == expected[static_cast<std::size_t>(r * columns + c)],
              "the console does not show the reply as typed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  keyboard = support::ScriptedHost{};
  keyboard.onInputWait = checkAtWait;
  keyboard.onDisplayChange = checkCursorInGrid;
  pc::Machine& pc = pc::machine();
  pc.attach(&keyboard);
  gfx::resetPcAndKit();
  if (!pc.setMode(pc::VideoMode::console)) fail("the console cannot be set");

  // A prompt of up to 255 characters from a row of the fuzzer's choice; it may wrap and
  // scroll on its own.
  const int promptRow = data[0] % rows;
  const std::size_t promptLength = data[1];
  pc.text().moveCursor(promptRow, 0);
  std::string prompt(promptLength, ' ');
  for (std::size_t i = 0; i < promptLength; ++i) prompt[i] = static_cast<char>('A' + i % 26);
  pc.print(prompt);

  session = Session{};
  scriptSteps(keysOf(data + 2, size - 2));
  const pc::TextGrid& grid = pc.text();
  session.startCell = grid.cursorRow() * columns + grid.cursorColumn();
  std::vector<std::uint8_t> before(static_cast<std::size_t>(rows * columns));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) before[static_cast<std::size_t>(r * columns + c)] = grid.at(r, c);
  }

  std::optional<program::EditedReply> reply;
  try {
    reply = program::editReply();
  } catch (const pc::PowerOff&) {}
  const Model& model = session.model;
  require(grid.cursorShape() == pc::CursorShape::underline,
          "the cursor shape was not restored after the reply");
  require(reply.has_value() == session.ended, "the reply ended on the wrong key");
  const int scrolled = session.scrolledFor(model.longest);

  if (!reply) {
    // The keys ran out while the reply was still being edited.
    checkGrid(before, scrolled);
    const Position at = session.cellOf(model.cursor, scrolled);
    require(grid.cursorRow() == at.row && grid.cursorColumn() == at.column,
            "the cursor moved when the run ended");
    return 0;
  }

  require(reply->text.size() <= program::maxReplyLength, "the reply holds more than 255 characters");
  require(reply->text == model.text, "the reply differs from the keys typed");
  require(keyboard.beeps == model.beeps, "a refused key did not beep once");
  const Position behind = session.cellOf(model.text.size(), scrolled);
  if (session.endingKey == enterKey) {
    require(reply->ending == program::ReplyEnding::enter, "Enter did not end the reply as Enter");
    // The new line behind the reply scrolls once more from the last row.
    const bool lastRow = behind.row == rows - 1;
    checkGrid(before, scrolled + (lastRow ? 1 : 0));
    require(grid.cursorRow() == (lastRow ? rows - 1 : behind.row + 1) && grid.cursorColumn() == 0,
            "after Enter the cursor is not at column 1 of the row after the reply");
  } else {
    require(reply->ending == program::ReplyEnding::ctrlC, "Ctrl+C did not end the reply as a break");
    checkGrid(before, scrolled);
    require(grid.cursorRow() == behind.row && grid.cursorColumn() == behind.column,
            "after Ctrl+C the cursor is not right behind the reply");
    require(pc.keys().empty(), "Ctrl+C left keys typed ahead");
  }
  return 0;
}
