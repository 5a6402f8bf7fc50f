/*
 * Checks which bytes of queued input are kept for the shell, by comparing the filter's result with
 * a table of inputs and what must remain of them.
 */
#include "hosts/terminal/shell_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  std::string queued;
  std::string kept;
};

// An escape takes the key after it along, so ESC z leaves nothing. A paste goes as a whole,
// including its carriage returns, which would otherwise run its lines as commands.
TEST(KeysForTheShell, keep_only_the_keys_that_type_a_character_at_the_prompt) {
  const Case cases[] = {
      {"printable characters, space, enter and tab", "ab c\r\n\t~", "ab c\r\n\t~"},
      {"utf-8 characters, also those code page 437 lacks", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},
      {"ctrl+d, ctrl+c, backspace and other control characters",
       "\x04"
       "a\x03\x7f\x08\x15\x1a",
       "a"},
      {"arrows, function keys and alt with a key", "\x1b[Ax\x1bOP\x1b[15~y\x1bz", "xy"},
      {"a lone escape, also at the end", "\x1b\x1bq\x1b", ""},
      {"the terminal's replies", "\x1b[?62;4c\x1b]11;rgb:0/0/0\x1b\\\x1b_Gi=1;OK\x07k", "k"},
      {"a paste, with the lines it holds", "\x1b[200~rm -rf x\rls\r\x1b[201~a", "a"},
      {"half a character at the end", "a\xc3", "a"},
      {"a stray continuation byte and a c1 control as utf-8", "\x80\xc2\x85z", "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(hosts::keysForTheShell(c.queued), c.kept) << c.name;
}

}  // namespace
