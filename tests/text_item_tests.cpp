/*
 * Checks how readTextItem takes one text item from a reply: two tables of replies and one string
 * of nearly all byte values go through it. Blanks around an unquoted item are dropped, those
 * inside quotes stay, and the closing quote may be missing.
 */
#include "program/text_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char* reply = "";
  bool usable = false;
  const char* text = "";
};

constexpr TextCase usableReplies[] = {
    {"picture", true, "picture"},
    {"", true, ""},
    {"   ", true, ""},
    {"\t \t", true, ""},
    {"  pic.bmp  ", true, "pic.bmp"},
    {"\tpic.bmp\t ", true, "pic.bmp"},
    {"my picture.bmp", true, "my picture.bmp"},
    {"a\"b", true, "a\"b"},  // a quote inside an unquoted item is just a character
    {"\" spaced name \"", true, " spaced name "},
    {"  \"a,b\"  ", true, "a,b"},
    {"\"\"", true, ""},
    {"\"open to the end ", true, "open to the end "},
    {"\"", true, ""},
    {"\"x\"\t", true, "x"},
    {"\xE0\x81\xFF", true, "\xE0\x81\xFF"},  // code page 437 bytes pass unchanged
};

// A doubled quote is no escape: in "a"" the second quote closes the item, so the third counts as
// text after it.
constexpr TextCase unusableReplies[] = {
    {"a,b", false, ""},    {"name,", false, ""},   {",", false, ""},      {"  ,name", false, ""},
    {"\"a\"b", false, ""}, {"\"a\" b", false, ""}, {"\"a\",", false, ""}, {"\"a\"\"", false, ""},
};

TEST(TextItem, reads_each_usable_reply_by_the_rules) {
  for (const TextCase& c : usableReplies) {
    const program::TextItem item = program::readTextItem(c.reply);
    // The brackets make blanks at either end of the reply visible in a failure message.
    EXPECT_TRUE(item.usable) << "reply [" << c.reply << "]";
    EXPECT_EQ(item.text, c.text) << "reply [" << c.reply << "]";
  }
}

TEST(TextItem, refuses_a_comma_or_text_after_the_closing_quote) {
  for (const TextCase& c : unusableReplies) {
    EXPECT_FALSE(program::readTextItem(c.reply).usable) << "reply [" << c.reply << "]";
  }
}

TEST(TextItem, keeps_every_byte_but_the_quote_inside_quotes) {
  std::string content;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 1; code < 256; ++code) {
    if (code != '"') content += static_cast<char>(code);
  }
  // Only an opening quote is added, so the item runs to the reply's end.
  const program::TextItem item = program::readTextItem("\"" + content);
  EXPECT_TRUE(item.usable);
  EXPECT_EQ(item.text, content);
}

}  // namespace
