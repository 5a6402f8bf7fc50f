#include "program/coverage_table.h"

namespace program {

std::uint64_t CoverageTable::newGeneration() {
  // One count for every table, so that a new table never takes an old one's generation.
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace program
