// The terminal host's display: the text screens as text, the 320x200 screen as sixel or
// braille, each drawn by difference with what the terminal already shows.
#include <algorithm>
#include <cstring>

#include "hosts/terminal/braille_picture.h"
#include "hosts/terminal/sixel_encoder.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/text_view.h"
#include "pc/machine.h"

namespace hosts {
namespace {

constexpr int largestSixelScale = 8;

// Synchronized output: the terminal shows the frame whole, not half drawn.
constexpr std::string_view beginFrame = "\x1b[?2026h";
constexpr std::string_view endFrame = "\x1b[?2026l";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showCursor = "\x1b[?25h";

// DECSCUSR: blinking underline or block, as the PC's cursor blinks.
std::string_view cursorShape(pc::CursorShape shape) {
  return shape == pc::CursorShape::block ? "\x1b[1 q" : "\x1b[3 q";
}

}  // namespace

void TerminalHost::presentIfDue() {
  if (dirty_ && showing_ && pacer_.frameDue(Clock::now())) present();
}

void TerminalHost::displayChanged() {
  dirty_ = true;
  takeSignals();
  if (!showing_ || gone_ || pc::machine().powerOffRequested()) return;
  const FramePacer::Decision decision = pacer_.onUpdate(Clock::now());
  if (!decision.present) return;
  if (decision.sleepUntil) sleepUntil(*decision.sleepUntil);
  if (pc::machine().powerOffRequested()) return;
  present();
}

void TerminalHost::pump() {
  takeSignals();
  presentIfDue();
}

void TerminalHost::present() {
  dirty_ = false;
  if (!showing_ || gone_) return;
  std::string out(beginFrame);
  if (pc::machine().mode() == pc::VideoMode::mode13h) {
    if (!presentSixel(out)) presentBraille(out);
  } else {
    presentText(out);
  }
  out += endFrame;
  writeAll(outputFd_, out);
  pacer_.presented(Clock::now());
}

void TerminalHost::presentText(std::string& out) {
  const pc::TextGrid& grid = pc::machine().text();
  const TextView view = layoutText(grid, columns_, rows_);
  out += writer_.update(view.cells);
  if (view.cursor) {
    appendCursorTo(out, view.cursor->row, view.cursor->column);
    out += cursorShape(grid.cursorShape());
    out += showCursor;
  } else {
    out += hideCursor;
  }
}

void TerminalHost::presentBraille(std::string& out) {
  const InkColours ink = inkColours(pc::machine().palette());
  CellGrid cells(columns_, rows_);
  BrailleLayout layout = fitBraille(columns_, rows_);
  if (layout.scaled()) {
    // One row for saying so, below the picture.
    layout = fitBraille(columns_, rows_ - 1);
    cells.write(rows_ - 1, 0,
                "mosaiko: the picture is scaled down to fit; it needs " + std::to_string(brailleFullColumns) +
                    "x" + std::to_string(brailleFullRows) + " cells for every pixel");
  }
  drawBraille(pc::machine().screen(), ink, layout, cells, 0, 0);
  out += writer_.update(cells);
  out += hideCursor;
}

// The largest whole number of terminal pixels per PC pixel that leaves two text rows free
// below the picture, so that drawing it never scrolls the screen; 0 where sixel cannot
// show the picture.
int TerminalHost::sixelScale() const {
  if (!sixel_ || widthPixels_ <= 0 || heightPixels_ <= 0) return 0;
  const int cellHeight = heightPixels_ / rows_;
  if (cellHeight <= 0) return 0;
  return std::clamp(std::min(widthPixels_ / pc::Machine::mode13hWidth,
                             (heightPixels_ - 2 * cellHeight) / pc::Machine::mode13hHeight),
                    0, largestSixelScale);
}

bool TerminalHost::presentSixel(std::string& out) {
  const int scale = sixelScale();
  if (scale < 1) return false;
  const int cellHeight = heightPixels_ / rows_;
  const std::uint8_t* screen = pc::machine().screen();
  const int height = pc::Machine::mode13hHeight * scale;
  const bool known = sixelShown_.size() == static_cast<std::size_t>(pc::Machine::mode13hBytes);
  // One strip a text row, drawn again only where one of its rows changed.
  for (int strip = 0; strip * cellHeight < height; ++strip) {
    const int top = strip * cellHeight;
    const int rows = std::min(cellHeight, height - top);
    const int firstSource = top / scale;
    const int lastSource = (top + rows - 1) / scale;
    const auto from = static_cast<std::size_t>(firstSource * pc::Machine::mode13hWidth);
    const auto length = static_cast<std::size_t>((lastSource - firstSource + 1) * pc::Machine::mode13hWidth);
    if (known && std::memcmp(sixelShown_.data() + from, screen + from, length) == 0) continue;
    appendCursorTo(out, strip, 0);
    out += encodeSixel(
        scaledStrip(screen, pc::Machine::mode13hWidth, pc::Machine::mode13hHeight, scale, top, rows),
        pc::machine().palette());
  }
  sixelShown_.assign(screen, screen + pc::Machine::mode13hBytes);
  // Sixel moves the cursor; the text writer must not trust where it is.
  writer_.forget();
  out += hideCursor;
  return true;
}

}  // namespace hosts
