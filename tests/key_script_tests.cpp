/*
 * Feeds raw bytes to a decoder that returns nothing while a sequence may still be completed, and
 * otherwise a number of bytes to consume with an optional keystroke. The flag says whether the
 * input has ended, which turns waiting into a decision.
 */
#include "hosts/headless/key_script.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(KeyScript, waits_for_the_rest_of_a_sequence_while_the_input_lasts) {
  for (const std::string_view start :
       {"\x1b", "\x1b[", "\x1b[2", "\x1b[3", "\xc3", "\xe2\x96", "\xf0\x9f\x98"}) {
    EXPECT_FALSE(hosts::decodeScriptedKey(start, false)) << "bytes: " << start.size();
  }
}

TEST(KeyScript, decodes_an_unfinished_sequence_as_it_stands_once_the_input_has_ended) {
  for (const std::string_view start : {"\x1b", "\x1b[", "\x1b[2", "\xc3", "\xe2\x96"}) {
    const std::optional<hosts::ScriptedKey> key = hosts::decodeScriptedKey(start, true);
    ASSERT_TRUE(key);
    // Just the first byte is given up, without a keystroke, so ESC [ 2 leaves [ 2 to be decoded
    // next.
    EXPECT_EQ(key->length, 1u);
    EXPECT_FALSE(key->keystroke);
  }
}

TEST(KeyScript, does_not_wait_when_the_next_byte_already_breaks_a_sequence) {
  for (const std::string_view start : {"\x1bx", "\x1b[x", "\x1b[2x", "\xc3x", "\xe2x"}) {
    const std::optional<hosts::ScriptedKey> key = hosts::decodeScriptedKey(start, false);
    ASSERT_TRUE(key) << start;
    EXPECT_EQ(key->length, 1u);
    EXPECT_FALSE(key->keystroke);
  }
}

TEST(KeyScript, takes_only_the_first_key_of_what_is_pending) {
  const std::optional<hosts::ScriptedKey> key = hosts::decodeScriptedKey("\x1b[3~abc", false);
  ASSERT_TRUE(key);
  // ESC [ 3 ~ is four bytes; abc stays pending.
  EXPECT_EQ(key->length, 4u);
  EXPECT_EQ(key->keystroke, (pc::Keystroke{0, pc::scan::del}));
}

}  // namespace
