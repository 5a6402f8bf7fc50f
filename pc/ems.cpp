/*
 * Keeps a pool of pages in which a handle is an index into two parallel vectors, one for the
 * memory and one for its page count. A null memory pointer marks a free slot, and freePages_ goes
 * down and up with each allocation and release.
 */
#include "pc/ems.h"

#include <stdexcept>

namespace pc {

Ems::Ems(bool driverPresent, int totalPages)
    : driverPresent_(driverPresent), totalPages_(driverPresent ? totalPages : 0), freePages_(totalPages_) {}

std::optional<Ems::Handle> Ems::allocate(int pages) {
  if (!driverPresent_ || pages < 0 || pages > freePages_) return std::nullopt;
  // The lowest free slot is reused: after releasing 1 of handles 0, 1 and 2, the next allocation
  // gets 1 again.
  std::size_t slot = 0;
  while (slot < memory_.size() && memory_[slot]) ++slot;
  if (slot == memory_.size()) {
    memory_.emplace_back();
    pages_.push_back(0);
  }
  // One byte more than asked for, so that even an empty handle owns memory.
  memory_[slot] = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(pages) * pageBytes + 1);
  pages_[slot] = pages;
  freePages_ -= pages;
  return static_cast<Handle>(slot);
}

bool Ems::owns(Handle handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < memory_.size() &&
         memory_[static_cast<std::size_t>(handle)] != nullptr;
}

void Ems::release(Handle handle) {
  if (!owns(handle)) return;
  const auto slot = static_cast<std::size_t>(handle);
  // The count must return to the pool before it is zeroed below.
  freePages_ += pages_[slot];
  memory_[slot].reset();
  pages_[slot] = 0;
}

int Ems::handlesInUse() const {
  int n = 0;
  for (const auto& m : memory_) n += m ? 1 : 0;
  return n;
}

int Ems::pagesOf(Handle handle) const { return owns(handle) ? pages_[static_cast<std::size_t>(handle)] : 0; }

std::uint8_t* Ems::memory(Handle handle, int logicalPage) {
  // A handle of zero pages throws even for page 0.
  if (!owns(handle) || logicalPage < 0 || logicalPage >= pagesOf(handle)) {
    throw std::out_of_range("EMS page not allocated");
  }
  return memory_[static_cast<std::size_t>(handle)].get() + static_cast<std::size_t>(logicalPage) * pageBytes;
}

}  // namespace pc
