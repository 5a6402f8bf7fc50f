#pragma once
// The walk over the picture in blocks, each replaced by the glyph whose coverage fits.

namespace program {

// The number of blocks the walk makes at quality q (1 to 8).
int blockCount(int q);
[[noreturn]] void renderArt();
// Counts the current block's window on the picture layer and sets `target` from it.
void measureBlock();
// Sets `glyphIndex` to the glyph whose coverage fits `target`, or leaves it.
void findGlyph();
// Finds the current block's glyph, copies its square onto the art layer, shows the layer.
void placeGlyph();

}  // namespace program
