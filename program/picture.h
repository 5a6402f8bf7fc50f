#pragma once
// The picture file turned into the two-tone picture on the picture layer.

namespace program {

void loadPicture();
void drawPictureRow(int y);

}  // namespace program
