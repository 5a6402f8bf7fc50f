/*
 * Edits one typed reply in place on the text grid, starting at the cell where the cursor stands,
 * and returns the text with the key that ended it. Each keystroke is classified first. Enter and
 * Ctrl+C end the loop, and other keys change the text, the cursor or the insert mode. After a
 * change the grid is scrolled if needed, the affected cells are rewritten and the host is told how
 * much room is left. The session object must outlive the editor, since the editor changes the
 * cursor shape that the session restores.
 */
#include "program/reply_editor.h"

#include <algorithm>

#include "pc/machine.h"

namespace program {
namespace {

enum class EditKey : std::uint8_t {
  ignored,
  character,
  enter,
  ctrlC,
  backspace,
  tab,
  escape,
  left,
  right,
  home,
  end,
  insert,
  del,
};

constexpr std::uint8_t backspaceCode = pc::backspaceKey.character;
constexpr std::uint8_t tabCode = pc::tabKey.character;
constexpr std::uint8_t enterCode = pc::enterKey.character;
constexpr std::uint8_t escapeCode = pc::escapeKey.character;
constexpr std::uint8_t breakCode = pc::ctrlC.character;
constexpr std::size_t tabStop = 8;

// The zero test comes first because such a key is known by its scan code alone. Further down, a
// zero character with scan code 0 would pass as typed text.
EditKey classify(pc::Keystroke key) {
  if (key.character == 0) {
    switch (key.scan) {
      case pc::scan::left: return EditKey::left;
      case pc::scan::right: return EditKey::right;
      case pc::scan::home: return EditKey::home;
      case pc::scan::end: return EditKey::end;
      case pc::scan::insert: return EditKey::insert;
      case pc::scan::del: return EditKey::del;
      default: return EditKey::ignored;
    }
  }
  if (key.character >= 32) return EditKey::character;
  // Scan code 0 marks a character that was typed as such, not a control key.
  if (key.scan == 0) return EditKey::character;
  switch (key.character) {
    case breakCode: return EditKey::ctrlC;
    case enterCode: return EditKey::enter;
    case backspaceCode: return EditKey::backspace;
    case tabCode: return EditKey::tab;
    case escapeCode: return EditKey::escape;
    default: return EditKey::ignored;  // Ctrl with a letter
  }
}

// Line input and the cursor shape belong to the editor only while it runs.
class LineInputSession {
 public:
  // The shape is saved before any editor exists, as the editor's constructor already sets its own.
  LineInputSession() : savedShape_(pc::machine().text().cursorShape()) { pc::machine().setLineInput(true); }
  ~LineInputSession() {
    pc::machine().setLineInput(false);
    pc::machine().text().setCursorShape(savedShape_);
  }
  LineInputSession(const LineInputSession&) = delete;
  LineInputSession& operator=(const LineInputSession&) = delete;

 private:
  pc::CursorShape savedShape_ = pc::CursorShape::underline;
};

class ReplyEditor {
 public:
  explicit ReplyEditor(pc::ReplyKind kind)
      : kind_(kind),
        grid_(pc::machine().text()),
        startRow_(grid_.cursorRow()),
        startColumn_(grid_.cursorColumn()) {
    showMode();
    describe();
  }

  // Call once per editor: both endings move the text out.
  EditedReply run() {
    for (;;) {
      const pc::Keystroke key = pc::machine().readKey();
      const EditKey editKey = classify(key);
      switch (editKey) {
        case EditKey::enter:
          // With the cursor in the middle of a reply of several rows, the new line would otherwise
          // start inside the reply.
          moveCursorBehindReply();
          pc::machine().newLine();
          return {std::move(text_), ReplyEnding::enter};
        case EditKey::ctrlC:
          moveCursorBehindReply();
          pc::machine().flushKeys();
          pc::machine().screenChanged();
          return {std::move(text_), ReplyEnding::ctrlC};
        default: edit(editKey, key.character); break;
      }
    }
  }

 private:
  // An early return means nothing changed, so the redraw and the notice to the host are skipped.
  void edit(EditKey key, std::uint8_t character) {
    const std::size_t oldSize = text_.size();
    std::size_t changedFrom = text_.size();  // nothing changed
    switch (key) {
      case EditKey::character:
        changedFrom = cursor_;
        if (!write(std::string(1, static_cast<char>(character)), inserting_)) return;
        break;
      case EditKey::tab:
        changedFrom = cursor_;
        // Stops count from the start of the reply, not from the screen's left edge: at cursor 5
        // this adds 3 blanks, at 8 a full 8. Blanks are inserted even in overwrite mode.
        if (!write(std::string(tabStop - cursor_ % tabStop, ' '), true)) return;
        break;
      case EditKey::backspace:
        if (cursor_ == 0) return;
        --cursor_;
        text_.erase(cursor_, 1);
        changedFrom = cursor_;
        break;
      case EditKey::del:
        if (cursor_ == text_.size()) return;
        text_.erase(cursor_, 1);
        changedFrom = cursor_;
        break;
      case EditKey::escape:
        text_.clear();
        cursor_ = 0;
        changedFrom = 0;
        break;
      case EditKey::left:
        if (cursor_ > 0) --cursor_;
        break;
      case EditKey::right:
        if (cursor_ < text_.size()) ++cursor_;
        break;
      case EditKey::home: cursor_ = 0; break;
      case EditKey::end: cursor_ = text_.size(); break;
      case EditKey::insert:
        inserting_ = !inserting_;
        showMode();
        break;
      case EditKey::ignored:
      case EditKey::enter:
      case EditKey::ctrlC: return;
    }
    // Scrolling comes before drawing because it lowers startRow_, from which the redraw and the
    // cursor take their rows.
    scrollToShowEnd();
    // The longer of the two lengths is the end, so cells given up by a shorter reply are blanked:
    // Escape on 10 characters rewrites cells 0 to 9.
    redraw(changedFrom, std::max(oldSize, text_.size()));
    placeCursor();
    describe();
    pc::machine().screenChanged();
  }

  // The subtraction cannot wrap, as write() keeps the text within maxReplyLength.
  void describe() const { pc::machine().describeReply({kind_, maxReplyLength - text_.size()}); }

  // Puts the characters in at the cursor, inserted or over what is there, or beeps and
  // changes nothing if the reply would grow too long.
  bool write(const std::string& characters, bool insert) {
    // At the end of the text nothing is left to replace, so overwriting appends. A full reply can
    // still be overwritten in its middle, since its length stays the same.
    const std::size_t replaced = insert ? 0 : std::min(characters.size(), text_.size() - cursor_);
    if (text_.size() - replaced + characters.size() > maxReplyLength) {
      pc::machine().beep();
      return false;
    }
    text_.replace(cursor_, replaced, characters);
    cursor_ += characters.size();
    return true;
  }

  // The reply's characters lie in the grid one after another from its start cell; the
  // start row goes negative once the start has scrolled off the top.
  int rowOf(std::size_t index) const { return floorDivide(cellOf(index), grid_.columns()); }
  int columnOf(std::size_t index) const { return cellOf(index) - rowOf(index) * grid_.columns(); }
  int cellOf(std::size_t index) const {
    return startRow_ * grid_.columns() + startColumn_ + static_cast<int>(index);
  }
  // Plain division rounds toward zero and would put cells just above the grid in row 0. With 80
  // columns, cell -1 gives row -1 and column 79.
  static int floorDivide(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  // The cell behind the reply stays on the grid, as the cursor may go there.
  void scrollToShowEnd() {
    while (rowOf(text_.size()) >= grid_.rows()) {
      grid_.scrollUp();
      // Keeps the reply's cells matched to the scrolled grid; without it the loop would not end.
      --startRow_;
    }
  }

  // Rewrites the reply's cells in [from, to): characters of the reply, blanks behind it.
  void redraw(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const int row = rowOf(i);
      // Rows scrolled off the top have no cells left to write.
      if (row < 0 || row >= grid_.rows()) continue;
      const std::uint8_t code = i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : ' ';
      grid_.set(row, columnOf(i), code);
    }
  }

  void placeCursor() { grid_.moveCursor(rowOf(cursor_), columnOf(cursor_)); }

  void moveCursorBehindReply() {
    cursor_ = text_.size();
    placeCursor();
  }

  void showMode() { grid_.setCursorShape(inserting_ ? pc::CursorShape::block : pc::CursorShape::underline); }

  pc::ReplyKind kind_;
  // Declared before the start position, which is initialised from it.
  pc::TextGrid& grid_;
  int startRow_ = 0;
  int startColumn_ = 0;
  std::string text_;
  std::size_t cursor_ = 0;
  bool inserting_ = false;
};

}  // namespace

EditedReply editReply(pc::ReplyKind kind) {
  LineInputSession session;
  ReplyEditor editor(kind);
  return editor.run();
}

}  // namespace program
