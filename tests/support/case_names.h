#pragma once
// Names each case of a parameterised table after its `name`, for INSTANTIATE_TEST_SUITE_P.

#include <gtest/gtest.h>

#include <string>

namespace support {

struct NameOfCase {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};
inline constexpr NameOfCase nameOfCase{};

}  // namespace support
