#pragma once
// The walk over the picture in blocks, each replaced by the glyph whose coverage fits.

namespace program {

// The number of blocks the walk makes at quality q (1 to 8).
int blockCount(int q);
[[noreturn]] void renderArt();
// Counts the current block's window on the picture layer and sets `target` from it.
void measureBlock();
void findGlyph();
void placeGlyph();

}  // namespace program
