/*
 * Chooses between exact palette colours and fixed cube entries, then builds one SGR sequence that
 * sets foreground and background together.
 */
#include "hosts/terminal/pc_colours.h"

#include <string_view>

namespace hosts {
namespace {

// In the cube, 16 is black and 231 white.
constexpr int cubeBlack = 16;
constexpr int cubeWhite = 231;

void appendDirect(std::string& out, const pc::Rgb& c) {
  out += "2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
}

}  // namespace

ColourDepth colourDepthFrom(const char* colorterm) {
  // A string_view must not be built from a null pointer, so an unset variable becomes empty text,
  // which matches neither name and selects the cube.
  const std::string_view value = colorterm ? colorterm : "";
  return value == "truecolor" || value == "24bit" ? ColourDepth::direct : ColourDepth::cube;
}

std::string pcColours(ColourDepth depth, const pc::Palette& palette) {
  // The palette plays no part here: the cube always gets white on black.
  if (depth == ColourDepth::cube) {
    return "\x1b[38;5;" + std::to_string(cubeWhite) + ";48;5;" + std::to_string(cubeBlack) + "m";
  }
  std::string out = "\x1b[38;";
  appendDirect(out, palette[15]);
  out += ";48;";
  appendDirect(out, palette[0]);
  return out + "m";
}

}  // namespace hosts
