#pragma once
// The PC's display as the page's canvas takes it: RGBA bytes at the mode's own size, the
// same pixels a capture holds. The text cursor is not part of it: the page lays it over the
// canvas, so that a screenshot is the capture, as in the window.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/screen_pixels.h"
#include "pc/machine.h"

namespace hosts {

struct PageFrame {
  int width = 0;  // 0: nothing of the PC's to show
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel
  TextCursor cursor;
  // A text screen's rows in UTF-8, their trailing blanks dropped, for the page to give screen
  // readers (and whoever reads the page) what the canvas shows; empty for graphics.
  std::string text;
  // The display as the other hosts paint it, from which `rgba` is laid out.
  ScreenPixels pixels;
};

// Repaints `frame` with a text screen.
void paintTextFrame(const pc::TextGrid& grid, const pc::Palette& palette, PageFrame& frame);
// Repaints `frame` from the machine's current mode, reusing its storage.
void paintFrame(const pc::Machine& machine, PageFrame& frame);

}  // namespace hosts
