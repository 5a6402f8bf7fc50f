#pragma once
// Which parts of a layer's image changed since the screen last took a copy of it, as one
// column span per row. It lets a copy of a layer onto the screen cost what has changed
// instead of the whole image.

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace gfx {

class DirtyRows {
 public:
  DirtyRows() { markAll(); }

  // Columns first..last of row y changed; both within the image.
  [[gnu::always_inline]] void mark(int y, int first, int last) {
    Span& span = spans_[static_cast<std::size_t>(y)];
    if (span.first > span.last) {
      touched_[touchedCount_++] = static_cast<std::int16_t>(y);
      span = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
      return;
    }
    if (first < span.first) span.first = static_cast<std::int16_t>(first);
    if (last > span.last) span.last = static_cast<std::int16_t>(last);
  }
  // Columns first..last of rows firstRow..lastRow changed.
  [[gnu::always_inline]] void markRows(int firstRow, int lastRow, int first, int last) {
    for (int y = firstRow; y <= lastRow; ++y) mark(y, first, last);
  }
  void markAll() { all_ = true; }
  bool all() const { return all_; }
  bool any() const { return all_ || touchedCount_ > 0; }

  // Forgets every change: the image is as the other side knows it.
  void forget() {
    drain([](int, int) {});
  }

  // Calls copy(offset, length) for each changed run, then forgets them.
  template <typename Copy>
  void drain(Copy&& copy) {
    for (int i = 0; i < touchedCount_; ++i) {
      const std::int16_t y = touched_[static_cast<std::size_t>(i)];
      Span& span = spans_[static_cast<std::size_t>(y)];
      if (!all_) copy(y * pc::Machine::mode13hWidth + span.first, span.last - span.first + 1);
      span = Span{};
    }
    touchedCount_ = 0;
    all_ = false;
  }

 private:
  struct Span {
    std::int16_t first = pc::Machine::mode13hWidth;  // empty while first > last
    std::int16_t last = -1;
  };
  std::array<Span, pc::Machine::mode13hHeight> spans_{};
  // Each row at most once, so a fixed table holds them: no allocation while drawing.
  std::array<std::int16_t, pc::Machine::mode13hHeight> touched_{};
  int touchedCount_ = 0;
  bool all_ = true;
};

}  // namespace gfx
