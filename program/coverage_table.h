#pragma once
// The coverage table: the ink percentage of each glyph's sample window, indexed by code, in
// single precision. Every change gives the table a generation never given before in this
// process, so that what is worked out from the table can be kept until it changes.

#include <array>
#include <cstddef>
#include <cstdint>

namespace program {

class CoverageTable {
 public:
  using Values = std::array<float, 256>;

  float operator[](std::size_t code) const { return values_[code]; }
  const Values& values() const { return values_; }
  Values::const_iterator begin() const { return values_.begin(); }
  Values::const_iterator end() const { return values_.end(); }

  void set(std::size_t code, float value) {
    values_[code] = value;
    generation_ = newGeneration();
  }
  void fill(float value) {
    values_.fill(value);
    generation_ = newGeneration();
  }

  std::uint64_t generation() const { return generation_; }

 private:
  static std::uint64_t newGeneration();

  Values values_{};
  std::uint64_t generation_ = newGeneration();
};

}  // namespace program
