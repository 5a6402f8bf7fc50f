// The terminal host's display: the text screens as text, the 320x200 screen in kitty's
// graphics protocol, as sixel or as braille, each drawn by difference with what the
// terminal already shows, all in the PC's colours.
#include <algorithm>
#include <cstring>

#include "hosts/terminal/braille_picture.h"
#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/picture_scale.h"
#include "hosts/terminal/picture_strips.h"
#include "hosts/terminal/sixel_encoder.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/text_view.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// Synchronized output: the terminal shows the frame whole, not half drawn.
constexpr std::string_view beginFrame = "\x1b[?2026h";
constexpr std::string_view endFrame = "\x1b[?2026l";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showCursor = "\x1b[?25h";

// Whether the screen rows a strip shows are as `shown` has them.
bool sameRows(const std::vector<std::uint8_t>& shown, const std::uint8_t* screen, const PictureStrip& strip) {
  const auto from = static_cast<std::size_t>(strip.firstScreenRow * pc::Machine::mode13hWidth);
  const auto length =
      static_cast<std::size_t>((strip.lastScreenRow - strip.firstScreenRow + 1) * pc::Machine::mode13hWidth);
  return std::memcmp(shown.data() + from, screen + from, length) == 0;
}

IndexedPicture stripOf(const std::uint8_t* screen, int scale, const PictureStrip& strip) {
  return scaledStrip(screen, pc::Machine::mode13hWidth, pc::Machine::mode13hHeight, scale, strip.top,
                     strip.rows);
}

// DECSCUSR's blinking block or underline, as the PC's cursor blinks.
int cursorStyleOf(pc::CursorShape shape) { return shape == pc::CursorShape::block ? 1 : 3; }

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
  out += pcColours(colourDepth_, pc::machine().palette());
  bool sixelDrawn = false;
  if (pc::machine().mode() == pc::VideoMode::mode13h) {
    if (const int scale = kittyScale(); scale > 0) {
      presentKitty(out, scale);
    } else if (const int sixel = sixelScale(); sixel > 0) {
      presentSixel(out, sixel);
      sixelDrawn = true;
    } else {
      presentBraille(out);
    }
  } else {
    presentText(out);
  }
  // tmux 3.8 passes on the text of a synchronized update after a sixel image drawn in it, and
  // the terminal then clears the image under that text: inside tmux such a frame goes as it is.
  if (sixelDrawn && insideTmux_) {
    writeAll(outputFd_, std::string_view(out).substr(beginFrame.size()));
  } else {
    out += endFrame;
    writeAll(outputFd_, out);
  }
  pacer_.presented(Clock::now());
}

void TerminalHost::presentText(std::string& out) {
  const pc::TextGrid& grid = pc::machine().text();
  const TextView view = layoutText(grid, columns_, rows_);
  out += writer_.update(view.cells);
  if (view.cursor) {
    appendCursorTo(out, view.cursor->row, view.cursor->column);
    out += modes_.cursorStyle(cursorStyleOf(grid.cursorShape()));
    out += showCursor;
  } else {
    out += hideCursor;
  }
}

void TerminalHost::presentBraille(std::string& out) {
  out += writer_.update(
      brailleScreen(pc::machine().screen(), inkColours(pc::machine().palette()), columns_, rows_));
  out += hideCursor;
}

// Under and around a picture of pixels the cells are blank, in the PC's black; drawn once
// after each clear.
void TerminalHost::drawBlankCells(std::string& out) { out += writer_.update(CellGrid(columns_, rows_)); }

// The largest whole number of terminal pixels per PC pixel that fits the terminal's largest
// sixel image and leaves two text rows free below the picture, so that drawing it never
// scrolls the screen; 0 where sixel cannot show the picture.
int TerminalHost::sixelScale() const {
  if (!replies_.sixel || widthPixels_ <= 0 || heightPixels_ <= 0) return 0;
  const int cellHeight = heightPixels_ / rows_;
  if (cellHeight <= 0) return 0;
  return pictureScale(PixelSize{widthPixels_, heightPixels_ - 2 * cellHeight},
                      replies_.sixelLimit.value_or(assumedSixelLimit));
}

// A kitty image moves no cursor and scrolls nothing: the whole window is the picture's.
int TerminalHost::kittyScale() const {
  if (!replies_.kittyGraphics || widthPixels_ <= 0 || heightPixels_ <= 0) return 0;
  return pictureScale(PixelSize{widthPixels_, heightPixels_}, PixelSize{widthPixels_, heightPixels_});
}

void TerminalHost::presentSixel(std::string& out, int scale) {
  drawBlankCells(out);
  const std::uint8_t* screen = pc::machine().screen();
  const bool known = sixelShown_.size() == static_cast<std::size_t>(pc::Machine::mode13hBytes);
  // Strips of whole text rows and whole sixel bands, each drawn again only where one of its
  // rows changed.
  for (const PictureStrip& strip : pictureStrips(scale, heightPixels_ / rows_, 1, sixelBandRows)) {
    if (known && sameRows(sixelShown_, screen, strip)) continue;
    appendCursorTo(out, strip.textRow, 0);
    out += encodeSixel(stripOf(screen, scale, strip), pc::machine().palette());
  }
  sixelShown_.assign(screen, screen + pc::Machine::mode13hBytes);
  out += hideCursor;
}

// Each band whose pixels changed is sent again whole, replacing its image. kitty's frame
// editing (a=f) could rewrite a rectangle of one image instead, but kitty 0.26 leaves such
// an edit unshown when it follows another within a few frames.
void TerminalHost::presentKitty(std::string& out, int scale) {
  drawBlankCells(out);
  const std::uint8_t* screen = pc::machine().screen();
  const int cellHeight = replies_.cell ? replies_.cell->height : heightPixels_ / rows_;
  const bool known = kittyImage_ && kittyShownScale_ == scale &&
                     kittyShown_.size() == static_cast<std::size_t>(pc::Machine::mode13hBytes);
  const std::vector<PictureStrip> bands = pictureStrips(scale, cellHeight, kittyBandRows, 1);
  if (bands.empty()) return;
  bool sent = false;
  for (std::size_t band = 0; band < bands.size(); ++band) {
    if (known && sameRows(kittyShown_, screen, bands[band])) continue;
    appendCursorTo(out, bands[band].textRow, 0);
    out += kittyShowImage(rgbOf(stripOf(screen, scale, bands[band]), pc::machine().palette()),
                          kittyFirstImageId + static_cast<int>(band));
    sent = true;
  }
  if (sent) out += hideCursor;
  kittyShown_.assign(screen, screen + pc::Machine::mode13hBytes);
  kittyShownScale_ = scale;
  kittyImage_ = true;
}

}  // namespace hosts
