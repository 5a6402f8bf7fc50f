#pragma once
// Polls a condition until it holds or the time limit passes, for tests that wait on another
// process: true as soon as it holds, else what it says at the end.
//
//   EXPECT_TRUE(support::eventually([&] { return std::filesystem::exists(file); }));

#include <chrono>
#include <functional>

namespace support {

bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000),
                std::chrono::milliseconds interval = std::chrono::milliseconds(10));

}  // namespace support
