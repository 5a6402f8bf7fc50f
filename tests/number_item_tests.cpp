/*
 * Checks how readNumberItem turns a typed reply into a 16-bit integer or a refusal. Two tables
 * drive the tests, one of replies that must be usable with their value, the other of replies that
 * must be refused with their error. A refusal may carry NumberError::none, which means the text is
 * no number, so callers have to test usable rather than error. Long generated digit strings then
 * check that rounding stays exact where the tables do not reach.
 */
#include "program/number_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using program::NumberError;

// A reply and the value it must give; usable being true and error being none are expected of every
// row.
struct NumberCase {
  const char* reply = "";
  std::int16_t value = 0;
};

// Blanks and tabs are dropped even between digits, so "1 . 5" is 1.5 and rounds to 2. Rounding
// comes before the range check: "-32768.5" goes to the even -32768 and fits. Hexadecimal and octal
// give a 16-bit pattern, so &H8000 is -32768 and &HFFFF is -1.
constexpr NumberCase usableReplies[] = {
    {"3", 3},
    {"  3  ", 3},
    {"\t3\t", 3},
    {"", 0},
    {"   ", 0},
    {"1 2", 12},
    {"3 4\t5", 345},
    {"+3", 3},
    {"-3", -3},
    {"- 3", -3},
    {"-0", 0},
    {"007", 7},
    // Rounding: halfway goes to the even neighbour.
    {"3.5", 4},
    {"2.5", 2},
    {"-2.5", -2},
    {"-3.5", -4},
    {"0.5", 0},
    {"1.5", 2},
    {"2.51", 3},
    {"2.49", 2},
    {".5", 0},
    {".6", 1},
    {"5.", 5},
    {"1 . 5", 2},
    // Exponents, E or D in either case, blanks ignored inside.
    {"1e2", 100},
    {"1E2", 100},
    {"1d2", 100},
    {"1D+2", 100},
    {"15e-1", 2},
    {"25E-1", 2},
    {"35d-1", 4},
    {"1 e 2", 100},
    {"1e-400", 0},
    {"0e99999999999999999999", 0},
    {"3.27674e4", 32767},
    // Range limits.
    {"32767", 32767},
    {"-32768", -32768},
    {"32767.4", 32767},
    {"-32768.5", -32768},
    // Type marks.
    {"5%", 5},
    {"5&", 5},
    {"5!", 5},
    {"5#", 5},
    {"5 %", 5},
    {"5.5!", 6},
    {"5.5#", 6},
    {"1e1#", 10},
    {"32767%", 32767},
    {"-32768%", -32768},
    {"-5% ", -5},
    // Hexadecimal and octal.
    {"&H5", 5},
    {"&h5", 5},
    {"&HfF", 255},
    {"&H7FFF", 32767},
    {"&H8000", -32768},
    {"&HFFFF", -1},
    {"&H0000000001", 1},
    {"&O17", 15},
    {"&o17", 15},
    {"&17", 15},
    {"&O177777", -1},
    {"&HFFFF%", -1},
    {"&H5&", 5},
    {" &H5 ", 5},
};

TEST(NumberItem, reads_each_usable_reply_by_the_rules) {
  // The reply is printed in brackets so that blanks at its ends show in a failure message.
  for (const NumberCase& c : usableReplies) {
    const program::NumberItem item = program::readNumberItem(c.reply);
    EXPECT_TRUE(item.usable) << "reply [" << c.reply << "]";
    EXPECT_EQ(item.value, c.value) << "reply [" << c.reply << "]";
    EXPECT_EQ(item.error, NumberError::none) << "reply [" << c.reply << "]";
  }
}

// A reply that must be refused and the error expected with it. The default of none stands for a
// refusal that has no message of its own.
struct RefusedCase {
  const char* reply = "";
  NumberError error = NumberError::none;
};

// The order of the checks decides the error. "32767.5" rounds to 32768 and overflows. "40000&"
// overflows, yet "40000%" is a type mismatch, because the % mark itself demands a 16-bit integer.
// A point or exponent before % or & is a mismatch whatever the size, as in "1e400&". Blanks are
// not dropped after &, so "&H1 2" is refused although "1 2" reads as 12.
constexpr RefusedCase refusedReplies[] = {
    // No number, or text left over: "Redo from start" alone.
    {"abc", NumberError::none},
    {"3,4", NumberError::none},
    {"5x", NumberError::none},
    {"5 x", NumberError::none},
    {"1,", NumberError::none},
    {"+", NumberError::none},
    {"-", NumberError::none},
    {".", NumberError::none},
    {"+.", NumberError::none},
    {"--5", NumberError::none},
    {"%", NumberError::none},
    {"1.2.3", NumberError::none},
    {"1e", NumberError::none},
    {"1e+", NumberError::none},
    {"1 e", NumberError::none},
    {"1e2.5", NumberError::none},
    {"5%%", NumberError::none},
    {"5%!", NumberError::none},
    {"&", NumberError::none},
    {"&H", NumberError::none},
    {"&O", NumberError::none},
    {"&Hx", NumberError::none},
    {"&H-1", NumberError::none},
    {"&O8", NumberError::none},
    {"&8", NumberError::none},
    {"&H1G", NumberError::none},
    {"&H1 2", NumberError::none},
    {"& H5", NumberError::none},
    {"-&H5", NumberError::none},
    {"&H5 %", NumberError::none},
    // Out of range.
    {"40000", NumberError::overflow},
    {"32768", NumberError::overflow},
    {"-32769", NumberError::overflow},
    {"32767.5", NumberError::overflow},
    {"-32768.6", NumberError::overflow},
    {"40000&", NumberError::overflow},
    {"40000!", NumberError::overflow},
    {"1e5", NumberError::overflow},
    {"-1e5", NumberError::overflow},
    {"1e400", NumberError::overflow},
    {"1e99999999999999999999", NumberError::overflow},
    {"12345678901234567890", NumberError::overflow},
    {"&H10000", NumberError::overflow},
    {"&HFFFFFFFFFFFFFFFFFFFF", NumberError::overflow},
    {"&O200000", NumberError::overflow},
    {"&H10000%", NumberError::overflow},
    // The mark does not suit the number.
    {"5.5%", NumberError::typeMismatch},
    {"5.%", NumberError::typeMismatch},
    {"1e3%", NumberError::typeMismatch},
    {"1d0%", NumberError::typeMismatch},
    {"40000%", NumberError::typeMismatch},
    {"-32769%", NumberError::typeMismatch},
    {"99999999999999999999%", NumberError::typeMismatch},
    {"5.5&", NumberError::typeMismatch},
    {"1D1&", NumberError::typeMismatch},
    {"1e400&", NumberError::typeMismatch},
    // The item's own failure is reported before the text after it.
    {"5.5%x", NumberError::typeMismatch},
    {"40000 x", NumberError::overflow},
};

TEST(NumberItem, refuses_each_unusable_reply_with_its_message) {
  for (const RefusedCase& c : refusedReplies) {
    const program::NumberItem item = program::readNumberItem(c.reply);
    // The value is left unchecked, since it has no meaning once usable is false.
    EXPECT_FALSE(item.usable) << "reply [" << c.reply << "]";
    EXPECT_EQ(item.error, c.error) << "reply [" << c.reply << "]";
  }
}

TEST(NumberItem, reads_very_long_digit_strings_exactly_enough) {
  // 300 zeros make numbers far longer than any built-in integer holds, so digits cannot simply be
  // gathered in one.
  const std::string zeros(300, '0');
  EXPECT_EQ(program::readNumberItem(zeros + "42").value, 42);
  EXPECT_EQ(program::readNumberItem("0." + zeros + "1").value, 0);
  // The exponent has to cancel the zeros before the range is judged: 10^300 times 10^-300 is 1,
  // not an overflow.
  EXPECT_EQ(program::readNumberItem("1" + zeros + "e-300").value, 1);
  EXPECT_EQ(program::readNumberItem("25" + zeros + "e-301").value, 2);  // 2.5, halfway
  // 3.5 goes to 4 while 2.5 above goes to 2. The pair shows that the tie survives the scaling, as
  // a slight error either way would break one of them.
  EXPECT_EQ(program::readNumberItem("35" + zeros + "e-301").value, 4);
  EXPECT_EQ(program::readNumberItem("1" + zeros).error, NumberError::overflow);
  // The same digits without the mark overflow; with % the mismatch takes precedence.
  EXPECT_EQ(program::readNumberItem("1" + zeros + "%").error, NumberError::typeMismatch);
}

TEST(NumberItem, names_its_messages_as_the_console_shows_them) {
  EXPECT_EQ(program::messageOf(NumberError::overflow), "Overflow");
  EXPECT_EQ(program::messageOf(NumberError::typeMismatch), "Type mismatch");
  EXPECT_EQ(program::messageOf(NumberError::none), "");
  EXPECT_EQ(program::redoFromStartMessage, "Redo from start");
}

}  // namespace
