#pragma once
// An expanded-memory driver: a pool of 16 KB pages handed out in handles. A test can give the
// PC a smaller pool or no driver at all.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pc {

class Ems {
 public:
  static constexpr int pageBytes = 16384;
  static constexpr int defaultPages = 2048;
  using Handle = int;

  explicit Ems(bool driverPresent = true, int totalPages = defaultPages);

  // Whether a driver answers to the device name "EMMXXXX0".
  bool driverPresent() const { return driverPresent_; }
  int totalPages() const { return totalPages_; }
  int freePages() const { return freePages_; }

  // Pages come zeroed; a handle owns them until released. The pages of one handle lie one
  // after the other, as if all of them were mapped into the page frame at once.
  std::optional<Handle> allocate(int pages);
  void release(Handle handle);
  int handlesInUse() const;
  int pagesOf(Handle handle) const;
  std::uint8_t* memory(Handle handle, int logicalPage = 0);

 private:
  bool owns(Handle handle) const;

  bool driverPresent_;
  int totalPages_;
  int freePages_;
  std::vector<std::unique_ptr<std::uint8_t[]>> memory_;  // null: a free handle
  std::vector<int> pages_;
};

}  // namespace pc
