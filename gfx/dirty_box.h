#pragma once
// One box around all that changed on a layer's image since some moment: since it was last
// cleared, or since the screen last took it. A clear, or a copy onto the screen, then costs
// what changed since, and marking a change costs four comparisons.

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
