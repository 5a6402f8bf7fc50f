#pragma once
// Which parts of a layer's image changed since the screen last took a copy of it, as one
// column span per row. It lets a copy of a layer onto the screen cost what has changed
// instead of the whole image.

#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace gfx {

class DirtyRows {
 public:
  DirtyRows() { markAll(); }

  // Columns first..last of row y changed; both within the image.
  [[gnu::always_inline]] void mark(int y, int first, int last) {
    Span& span = spans_[static_cast<std::size_t>(y)];
    if (span.first > span.last) {
      touched_.push_back(static_cast<std::int16_t>(y));
      span = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
      return;
    }
    if (first < span.first) span.first = static_cast<std::int16_t>(first);
    if (last > span.last) span.last = static_cast<std::int16_t>(last);
  }
  // The image changed by a byte offset (0..63,999).
  void markOffset(int offset) {
    mark(offset / pc::Machine::mode13hWidth, offset % pc::Machine::mode13hWidth,
         offset % pc::Machine::mode13hWidth);
  }
  void markAll() { all_ = true; }
  bool all() const { return all_; }

  // Forgets every change: the image is as the other side knows it.
  void forget() {
    drain([](int, int) {});
  }

  // Calls copy(offset, length) for each changed run, then forgets them.
  template <typename Copy>
  void drain(Copy&& copy) {
    for (std::int16_t y : touched_) {
      Span& span = spans_[static_cast<std::size_t>(y)];
      if (!all_) copy(y * pc::Machine::mode13hWidth + span.first, span.last - span.first + 1);
      span = Span{};
    }
    touched_.clear();
    all_ = false;
  }

 private:
  struct Span {
    std::int16_t first = pc::Machine::mode13hWidth;  // empty while first > last
    std::int16_t last = -1;
  };
  std::array<Span, pc::Machine::mode13hHeight> spans_{};
  std::vector<std::int16_t> touched_;
  bool all_ = true;
};

}  // namespace gfx
