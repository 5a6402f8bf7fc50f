/*
 * A ring buffer: keys enter at tail_, leave at head_, and both indexes wrap.
 */
#include "pc/keyboard.h"

namespace pc {

bool KeyQueue::push(Keystroke key) {
  const int next = (tail_ + 1) % slots;
  // Filling the last slot would make tail_ equal head_, which means empty.
  if (next == head_) return false;
  ring_[tail_] = key;
  tail_ = next;
  return true;
}

std::optional<Keystroke> KeyQueue::pop() {
  if (empty()) return std::nullopt;
  const Keystroke key = ring_[head_];
  head_ = (head_ + 1) % slots;
  return key;
}

std::optional<Keystroke> KeyQueue::peek() const {
  if (empty()) return std::nullopt;
  return ring_[head_];
}

}  // namespace pc
