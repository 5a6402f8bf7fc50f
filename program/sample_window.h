#pragma once
// The sample window: the (q+1)x(q+1) square of a layer whose ink share is measured, both for
// a glyph's probe and for a picture block.

namespace program {

// Counts the window with top-left (x, y) on `layer` into state().paperCount and inkCount:
// 0 is paper, any other value ink. Reads follow the kit's wrapping addressing.
void countSamples(int layer, int x, int y, int q);

// The ink share of the last counted window in percent; a window without paper is 100.
double inkPercent();
// The same for a window of these counts.
double inkShare(int inkCount, int paperCount);

}  // namespace program
