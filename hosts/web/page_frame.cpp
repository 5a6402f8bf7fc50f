/*
 * Both painters fill `frame.pixels` first and then have layOutRgba turn it into the canvas's
 * bytes; each also sets the cursor and the text, so that the frame's parts belong to one screen.
 */
#include "hosts/web/page_frame.h"

#include "hosts/common/text_screen_image.h"

namespace hosts {
namespace {

// A canvas takes each pixel as the bytes R, G, B, A.
void layOutRgba(PageFrame& frame) {
  frame.width = frame.pixels.width;
  frame.height = frame.pixels.height;
  frame.rgba.resize(frame.pixels.argb.size() * 4);
  std::uint8_t* out = frame.rgba.data();
  // Shifts give the same order on any machine: 0xFF102030 goes out as 10, 20, 30, FF.
  for (const std::uint32_t argb : frame.pixels.argb) {
    *out++ = static_cast<std::uint8_t>(argb >> 16);
    *out++ = static_cast<std::uint8_t>(argb >> 8);
    *out++ = static_cast<std::uint8_t>(argb);
    *out++ = static_cast<std::uint8_t>(argb >> 24);
  }
}

}  // namespace

void paintTextFrame(const pc::TextGrid& grid, const pc::Palette& palette, PageFrame& frame) {
  paintTextScreen(grid, palette, frame.pixels, CursorDrawing::leftOut);
  layOutRgba(frame);
  frame.cursor = textCursorOf(grid);
  frame.text = textScreenRows(grid);
}

void paintFrame(const pc::Machine& machine, PageFrame& frame) {
  switch (machine.mode()) {
    case pc::VideoMode::console:
    case pc::VideoMode::text3: paintTextFrame(machine.text(), machine.palette(), frame); return;
    case pc::VideoMode::mode13h:
    case pc::VideoMode::startupText: break;
  }
  paintScreen(machine, frame.pixels);
  layOutRgba(frame);
  // The frame is reused, so the cursor and rows of an earlier text screen would otherwise stay
  // with the graphics.
  frame.cursor = {};
  frame.text.clear();
}

}  // namespace hosts
