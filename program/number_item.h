#pragma once
// Reads a reply as one number item: the quality, a signed 16-bit integer.

#include <cstdint>
#include <string_view>

namespace program {

inline constexpr std::string_view overflowMessage = "Overflow";
inline constexpr std::string_view typeMismatchMessage = "Type mismatch";
inline constexpr std::string_view redoFromStartMessage = "Redo from start";

enum class NumberError : std::uint8_t { none, overflow, typeMismatch };

struct NumberItem {
  bool usable = false;  // false: the reply must be asked again
  std::int16_t value = 0;
  NumberError error = NumberError::none;  // the message shown before "Redo from start"
};

// "Overflow", "Type mismatch", or empty for NumberError::none.
std::string_view messageOf(NumberError error);

// Accepts, after blanks (space, tab):
//   a decimal number: [+|-] digits with at most one point, then optionally E or D (any case),
//     [+|-] and digits; blanks between its characters are ignored, also before the type mark;
//   &H hex digits, &O or & octal digits (any case), 0 to FFFF taken as a 16-bit two's
//     complement value;
// then optionally one type mark % & ! #, and nothing but blanks to the end.
// A fraction is rounded to the nearest integer, halfway to even.
//
// Corner cases:
//   - an empty or blank reply reads 0 and is usable;
//   - no number at all ("abc", "+", ".", "&", "&H", "%") reads 0 and is unusable, no message;
//   - an exponent letter without digits ("1e", "1e+") is not part of the number, so it is
//     left over and the reply is unusable;
//   - blanks are not skipped inside &H and &O numbers ("&H1 2" is unusable);
//   - a failure of the item itself (Overflow, Type mismatch) is reported even when text
//     follows it ("5.5%x" gives "Type mismatch");
//   - any number of digits and any exponent is fine: huge values give "Overflow" (or "Type
//     mismatch" with %), tiny ones read 0.
NumberItem readNumberItem(std::string_view reply);

}  // namespace program
