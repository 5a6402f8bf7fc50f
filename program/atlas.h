#pragma once
// The glyph atlas on the atlas layer and the coverage of each glyph's sample window.

namespace program {

void buildAtlas();
void measureCoverage();

}  // namespace program
