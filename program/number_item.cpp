#include "program/number_item.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace program {
namespace {

constexpr std::int32_t smallest = -32768;
constexpr std::int32_t largest = 32767;
// Far beyond anything that still reads as a 16-bit value, yet far from overflowing a long long.
constexpr long long exponentLimit = 100000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTypeMark(char c) { return c == '%' || c == '&' || c == '!' || c == '#'; }

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// What the item itself gave, before the rest of the reply is looked at.
struct Reading {
  bool found = false;   // false: the reply holds no number where one must start
  std::size_t end = 0;  // just behind the item (type mark included)
  std::int16_t value = 0;
  NumberError error = NumberError::none;
};

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

Reading readRadixNumber(std::string_view text, std::size_t at) {
  std::size_t p = at + 1;  // behind the '&'
  int base = 8;
  if (p < text.size() && (text[p] == 'H' || text[p] == 'h')) {
    base = 16;
    ++p;
  } else if (p < text.size() && (text[p] == 'O' || text[p] == 'o')) {
    ++p;
  }
  const std::size_t firstDigit = p;
  std::int32_t value = 0;
  bool overflow = false;
  for (; p < text.size() && digitValue(text[p]) < base; ++p) {
    if (!overflow) value = value * base + digitValue(text[p]);
    if (value > 0xFFFF) overflow = true;  // stops growing, the digits are still consumed
  }
  if (p == firstDigit) return {};
  if (p < text.size() && isTypeMark(text[p])) ++p;
  if (overflow) return {true, p, 0, NumberError::overflow};
  const std::int32_t signedValue = value >= 0x8000 ? value - 0x10000 : value;
  return {true, p, static_cast<std::int16_t>(signedValue), NumberError::none};
}

// The digits of a decimal number and where its point stands, without sign and blanks.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  std::size_t integerDigits = 0;  // digits before the point
  bool hasPoint = false;
  bool hasExponent = false;
  long long exponent = 0;  // clamped to +-exponentLimit
};

// Rounds half to even; the value is small enough here for exact steps.
double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

Reading finishDecimal(const DecimalNumber& number, char mark, std::size_t end) {
  const bool writtenAsReal = number.hasPoint || number.hasExponent;
  if ((mark == '%' || mark == '&') && writtenAsReal) { return {true, end, 0, NumberError::typeMismatch}; }

  // Value = digits * 10^scale. Judge the magnitude from the digit count first, so that no
  // conversion ever sees an out-of-range number.
  const std::size_t firstNonZero = number.digits.find_first_not_of('0');
  double magnitude = 0.0;
  if (firstNonZero != std::string::npos) {
    const auto significant = static_cast<long long>(number.digits.size() - firstNonZero);
    const auto fractionDigits = static_cast<long long>(number.digits.size() - number.integerDigits);
    const long long scale = number.exponent - fractionDigits;
    // The value lies in [10^(significant-1+scale), 10^(significant+scale)).
    if (significant - 1 + scale >= 6) {
      return {true, end, 0, mark == '%' ? NumberError::typeMismatch : NumberError::overflow};
    }
    if (significant + scale > -2) {  // below 0.01 it rounds to 0 anyway
      std::string text = number.digits.substr(firstNonZero);
      text += 'e';
      text += std::to_string(scale);
      // Digits and an exponent, no decimal point: strtod reads this alike in every locale,
      // and every C library has it, where a floating-point from_chars is not everywhere.
      char* stop = nullptr;
      magnitude = std::strtod(text.c_str(), &stop);
      if (stop != text.c_str() + text.size()) magnitude = 0.0;
    }
  }
  const double value = number.negative ? -magnitude : magnitude;

  if (mark == '%' && (value < smallest || value > largest)) {
    return {true, end, 0, NumberError::typeMismatch};
  }
  const double rounded = roundHalfEven(value);
  if (rounded < smallest || rounded > largest) return {true, end, 0, NumberError::overflow};
  return {true, end, static_cast<std::int16_t>(rounded), NumberError::none};
}

Reading readDecimalNumber(std::string_view text, std::size_t at) {
  DecimalNumber number;
  std::size_t p = at;
  if (text[p] == '+' || text[p] == '-') {
    number.negative = text[p] == '-';
    p = skipBlanks(text, p + 1);
  }
  std::size_t end = p;  // just behind the last character that belongs to the number
  while (p < text.size()) {
    if (isDigit(text[p])) {
      number.digits += text[p];
      if (!number.hasPoint) ++number.integerDigits;
    } else if (text[p] == '.' && !number.hasPoint) {
      number.hasPoint = true;
    } else {
      break;
    }
    end = p + 1;
    p = skipBlanks(text, end);
  }
  if (number.digits.empty()) return {};

  // An exponent counts only with at least one digit; else its letter is left over.
  if (p < text.size() && (text[p] == 'E' || text[p] == 'e' || text[p] == 'D' || text[p] == 'd')) {
    std::size_t q = skipBlanks(text, p + 1);
    bool negativeExponent = false;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
      negativeExponent = text[q] == '-';
      q = skipBlanks(text, q + 1);
    }
    if (q < text.size() && isDigit(text[q])) {
      number.hasExponent = true;
      long long exponent = 0;
      while (q < text.size() && isDigit(text[q])) {
        exponent = std::min(exponent * 10 + (text[q] - '0'), exponentLimit);
        end = q + 1;
        q = skipBlanks(text, end);
      }
      number.exponent = negativeExponent ? -exponent : exponent;
      p = q;
    }
  }

  char mark = '\0';
  if (p < text.size() && isTypeMark(text[p])) {
    mark = text[p];
    end = p + 1;
  }
  return finishDecimal(number, mark, end);
}

}  // namespace

std::string_view messageOf(NumberError error) {
  switch (error) {
    case NumberError::overflow: return overflowMessage;
    case NumberError::typeMismatch: return typeMismatchMessage;
    case NumberError::none: break;
  }
  return {};
}

NumberItem readNumberItem(std::string_view reply) {
  const std::size_t start = skipBlanks(reply, 0);
  if (start == reply.size()) return {true, 0, NumberError::none};

  const Reading reading =
      reply[start] == '&' ? readRadixNumber(reply, start) : readDecimalNumber(reply, start);
  if (!reading.found) return {false, 0, NumberError::none};
  if (reading.error != NumberError::none) return {false, 0, reading.error};
  if (skipBlanks(reply, reading.end) != reply.size()) return {false, 0, NumberError::none};
  return {true, reading.value, NumberError::none};
}

}  // namespace program
