/*
 * Exercises a bounded first-in, first-out queue of keystrokes: order, refusal of a push when full,
 * an empty result when drained, and reuse after the ring's start has moved.
 */
#include <gtest/gtest.h>

#include "pc/keyboard.h"

namespace {

TEST(KeyQueue, hands_keys_out_in_the_order_they_came) {
  pc::KeyQueue queue;
  for (std::uint8_t c = 'a'; c < 'a' + 10; ++c) ASSERT_TRUE(queue.push({c, 0}));
  EXPECT_EQ(queue.size(), 10);
  for (std::uint8_t c = 'a'; c < 'a' + 10; ++c) EXPECT_EQ(queue.pop()->character, c);
  EXPECT_FALSE(queue.pop());
}

TEST(KeyQueue, refuses_a_key_when_full_and_wraps_around) {
  pc::KeyQueue queue;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < pc::KeyQueue::capacity; ++i) {
      ASSERT_TRUE(queue.push({static_cast<std::uint8_t>(i), 0}));
    }
    // The refused 99 must leave no trace: the size stays 15 and the drain below yields 0 to 14.
    EXPECT_FALSE(queue.push({99, 0}));
    EXPECT_EQ(queue.size(), 15);
    for (int i = 0; i < pc::KeyQueue::capacity; ++i) { EXPECT_EQ(queue.pop()->character, i); }
    EXPECT_TRUE(queue.empty());
    queue.push({1, 0});
    queue.pop();  // move the ring's start on
  }
}

}  // namespace
