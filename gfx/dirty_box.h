#pragma once
// Where a layer's image may hold anything but colour 0 since it was last cleared, as one box
// around all that was drawn. A clear then costs what was drawn since, and marking a change
// costs four comparisons, which the walk makes at every block.

#include "pc/machine.h"

namespace gfx {

class DirtyBox {
 public:
  DirtyBox() { markAll(); }

  // Columns left..right of rows top..bottom changed; all within the image.
  [[gnu::always_inline]] void mark(int top, int bottom, int left, int right) {
    // Most marks lie inside the box already.
    if (top < top_) top_ = top;
    if (bottom > bottom_) bottom_ = bottom;
    if (left < left_) left_ = left;
    if (right > right_) right_ = right;
  }
  void markAll() { mark(0, pc::Machine::mode13hHeight - 1, 0, pc::Machine::mode13hWidth - 1); }
  bool all() const {
    return top_ == 0 && left_ == 0 && bottom_ == pc::Machine::mode13hHeight - 1 &&
           right_ == pc::Machine::mode13hWidth - 1;
  }

  // Calls clear(top, bottom, left, right) for the box, if anything was drawn, then forgets it.
  template <typename Clear>
  void drain(Clear&& clear) {
    if (top_ <= bottom_) clear(top_, bottom_, left_, right_);
    forget();
  }
  void forget() {
    top_ = pc::Machine::mode13hHeight;
    bottom_ = -1;
    left_ = pc::Machine::mode13hWidth;
    right_ = -1;
  }

 private:
  int top_ = pc::Machine::mode13hHeight;
  int bottom_ = -1;
  int left_ = pc::Machine::mode13hWidth;
  int right_ = -1;
};

}  // namespace gfx
