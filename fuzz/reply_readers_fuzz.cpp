// Both reply readers on arbitrary replies of up to 255 bytes, each checked against a reading
// of the reply worked out here from the reply rules alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "program/number_item.h"
#include "program/reply_editor.h"
#include "program/text_item.h"

namespace {

// Prints the reply with quotes, backslashes and bytes outside printable ASCII as two-digit hex
// escapes, so tabs and control bytes stay visible. The abort is what makes the fuzzer keep the
// input as a crash.
[[noreturn]] void fail(const char* what, std::string_view reply) {
  std::fprintf(stderr, "reply_readers_fuzz: %s; reply (%zu bytes): \"", what, reply.size());
  for (const char c : reply) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed and would print
    // as a long run of F digits.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127 && c != '\\' && c != '"') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", code);
    }
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

void require(bool holds, const char* what, std::string_view reply) {
  if (!holds) fail(what, reply);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool onlyBlanks(std::string_view text) {
  for (const char c : text) {
    if (!isBlank(c)) return false;
  }
  return true;
}
// Returns the size of the text when nothing but blanks is left, so callers compare the result with
// the size before indexing.
std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// --- Text items ----------------------------------------------------------------------------

struct ExpectedText {
  bool usable;
  std::string text;
  std::string textWithoutTrailingTabs;  // see checkTextItem
};

// Three forms are told apart after leading blanks: nothing left gives an empty item, a leading
// quote starts a quoted item, and the rest is an unquoted item.
ExpectedText expectedTextItem(std::string_view reply) {
  const std::size_t start = skipBlanks(reply, 0);
  if (start == reply.size()) return {true, "", ""};
  const std::string_view rest = reply.substr(start);
  if (rest.front() == '"') {
    const std::string_view inside = rest.substr(1);
    const std::size_t close = inside.find('"');
    // An unclosed quote takes everything to the end of the reply, trailing blanks and commas
    // included.
    if (close == std::string_view::npos) return {true, std::string(inside), std::string(inside)};
    // Behind the closing quote just blanks may follow, so "a""b" is refused: the second pair of
    // quotes counts as left-over text.
    if (!onlyBlanks(inside.substr(close + 1))) return {false, "", ""};
    const std::string item(inside.substr(0, close));
    return {true, item, item};
  }
  // A comma refuses an unquoted item wherever it stands, while a quote further in, as in a"b, is
  // an ordinary character.
  if (rest.find(',') != std::string_view::npos) return {false, "", ""};
  std::string item(rest);
  while (!item.empty() && item.back() == ' ') item.pop_back();
  // For ab, space, tab, space the two readings differ: the first keeps "ab", space, tab, because
  // it stops at the tab, and this one gives "ab".
  std::string trimmed(rest);
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
  return {true, item, trimmed};
}

void checkTextItem(std::string_view reply) {
  const program::TextItem got = program::readTextItem(reply);
  const ExpectedText expected = expectedTextItem(reply);
  require(got.usable == expected.usable, "text item: accepted or refused wrongly", reply);
  if (!got.usable) return;
  // The spaces at the end of an unquoted item go; the reader drops tabs there too, so
  // either reading is let through.
  require(got.text == expected.text || got.text == expected.textWithoutTrailingTabs, "text item: wrong text",
          reply);
}

// --- Number items --------------------------------------------------------------------------

struct ExpectedNumber {
  bool usable = false;
  std::int16_t value = 0;
  // Checked only when set: whether the error is unambiguous for the reply.
  std::optional<program::NumberError> error;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTypeMark(char c) { return c == '%' || c == '&' || c == '!' || c == '#'; }
// Gives the digit's value, or -1 when the base has no such digit. The start value 99 is above both
// bases, so characters that are no digit at all fail the same final test as an 8 in octal.
int digitIn(char c, int base) {
  int value = 99;
  if (isDigit(c)) value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

ExpectedNumber fromError(program::NumberError error) { return {false, 0, error}; }

// The reply's ending: only blanks make it usable. With other text left over it is refused,
// and which message (if any) comes first is left open.
ExpectedNumber finish(std::string_view reply, std::size_t end, ExpectedNumber item) {
  // `end` is one past the last character consumed. It may equal the reply's size, where substr
  // gives an empty view and the item stands.
  if (onlyBlanks(reply.substr(end))) return item;
  return {false, 0, std::nullopt};
}

// Reads from the ampersand at `at`. Without a letter the base is octal, so &17 is 15, and &H17 is
// 23.
std::optional<ExpectedNumber> expectedRadix(std::string_view reply, std::size_t at) {
  std::size_t p = at + 1;
  int base = 8;
  if (p < reply.size() && (reply[p] == 'H' || reply[p] == 'h')) {
    base = 16;
    ++p;
  } else if (p < reply.size() && (reply[p] == 'O' || reply[p] == 'o')) {
    ++p;
  }
  const std::size_t first = p;
  std::uint64_t value = 0;
  // Digits must be adjacent here, unlike in decimal numbers: &H1 2 stops at the blank, and the
  // left-over 2 refuses the reply.
  for (; p < reply.size() && digitIn(reply[p], base) >= 0; ++p) {
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitIn(reply[p], base));
    // The cap keeps a long run of digits from wrapping the 64-bit value back into range; a capped
    // value stays above 0xFFFF whatever digits follow.
    if (value > 0xFFFFFFFFULL) value = 0xFFFFFFFFULL;
  }
  if (p == first) return ExpectedNumber{false, 0, program::NumberError::none};
  if (p < reply.size() && isTypeMark(reply[p])) ++p;
  if (value > 0xFFFF) return finish(reply, p, fromError(program::NumberError::overflow));
  // Values from 0x8000 up are read as 16-bit two's complement: &HFFFF gives 65535 - 65536 = -1,
  // and &H8000 gives -32768.
  const auto signedValue = static_cast<std::int32_t>(value >= 0x8000 ? value - 0x10000 : value);
  return finish(reply, p, {true, static_cast<std::int16_t>(signedValue), program::NumberError::none});
}

// Collects sign, digits and exponent, checks the type mark, then works out the magnitude in
// integers, so the expected value owes nothing to floating-point rounding. Blanks may stand after
// the sign and between digits: "- 1 2" is -12.
std::optional<ExpectedNumber> expectedDecimal(std::string_view reply, std::size_t at) {
  std::size_t p = at;
  bool negative = false;
  if (reply[p] == '+' || reply[p] == '-') {
    negative = reply[p] == '-';
    p = skipBlanks(reply, p + 1);
  }
  std::string digits;
  long long fractionDigits = 0;
  bool point = false;
  // `end` stays right behind the last character used while `p` runs on over blanks. The type mark
  // test below needs both to see whether a blank comes between.
  std::size_t end = p;
  for (; p < reply.size(); p = skipBlanks(reply, end)) {
    if (isDigit(reply[p])) {
      digits += reply[p];
      if (point) ++fractionDigits;
    } else if (reply[p] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    end = p + 1;
  }
  // A sign or a point alone, such as "-" or ".", is refused without a message.
  if (digits.empty()) return ExpectedNumber{false, 0, program::NumberError::none};

  bool exponentWritten = false;
  long long exponent = 0;
  if (p < reply.size() && (reply[p] == 'E' || reply[p] == 'e' || reply[p] == 'D' || reply[p] == 'd')) {
    std::size_t q = skipBlanks(reply, p + 1);
    bool negativeExponent = false;
    if (q < reply.size() && (reply[q] == '+' || reply[q] == '-')) {
      negativeExponent = reply[q] == '-';
      q = skipBlanks(reply, q + 1);
    }
    if (q < reply.size() && isDigit(reply[q])) {
      exponentWritten = true;
      std::size_t exponentEnd = q;
      for (; q < reply.size() && isDigit(reply[q]); q = skipBlanks(reply, exponentEnd)) {
        exponent = exponent * 10 + (reply[q] - '0');
        // The cap prevents overflow and cannot change the outcome: a reply has at most 255
        // characters, so its fraction digits cannot offset an exponent this large.
        if (exponent > 1000000) exponent = 1000000;
        exponentEnd = q + 1;
      }
      if (negativeExponent) exponent = -exponent;
      end = exponentEnd;
      p = q;
    } else {
      // An exponent letter without digits is left over.
      return ExpectedNumber{false, 0, std::nullopt};
    }
  }

  char mark = '\0';
  if (end < reply.size() && isTypeMark(reply[end])) {
    mark = reply[end];
    ++end;
  } else if (p < reply.size() && isTypeMark(reply[p])) {
    // A blank between the number and its type mark: not settled here.
    return std::nullopt;
  }
  const bool writtenAsReal = point || exponentWritten;
  // The way the number is written decides, not its value: 1.0% is a type mismatch although 1 is
  // whole.
  if ((mark == '%' || mark == '&') && writtenAsReal) {
    return finish(reply, end, fromError(program::NumberError::typeMismatch));
  }

  // value = digits * 10^scale, exactly, where that can be worked out in 128 bits.
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  __int128 integer = 0;  // the magnitude, rounded half to even
  bool tooLarge = false;
  bool exactBeyondRange = false;  // an integer outside -32768..32767, known exactly
  if (firstNonZero != std::string::npos) {
    const std::string significant = digits.substr(firstNonZero);
    const auto count = static_cast<long long>(significant.size());
    const long long scale = exponent - fractionDigits;
    // The first significant digit stands for 10^(count - 1 + scale): 1E5 gives 1 - 1 + 5 = 5 and
    // is too large, while 99999 gives 4 and goes on to the exact sum.
    if (count - 1 + scale >= 5) {
      tooLarge = true;  // 100000 or more
    } else if (count + scale <= -1) {
      integer = 0;  // below 0.1
    } else if (count > 12) {
      // The reader works in double precision: a long fraction may round there first.
      return std::nullopt;
    } else {
      // The tests above leave at most 12 digits and a scale between -12 and 4, so neither the
      // product nor the divisor can overflow.
      __int128 mantissa = 0;
      for (const char c : significant) mantissa = mantissa * 10 + (c - '0');
      if (scale >= 0) {
        integer = mantissa;
        for (long long i = 0; i < scale; ++i) integer *= 10;
      } else {
        __int128 divisor = 1;
        for (long long i = 0; i < -scale; ++i) divisor *= 10;
        integer = mantissa / divisor;
        const __int128 rest = mantissa % divisor;
        // For 2.5 the mantissa 25 over 10 leaves 2 and rest 5, a tie, and 2 is even, so it stays
        // 2; 3.5 becomes 4.
        if (2 * rest > divisor || (2 * rest == divisor && integer % 2 != 0)) ++integer;
      }
    }
  }
  // The sign comes after rounding, which makes the limits uneven: -32768.5 rounds to -32768 and
  // fits, but 32767.5 rounds to 32768 and overflows.
  const __int128 value = negative ? -integer : integer;
  if (!tooLarge && !writtenAsReal && (value < -32768 || value > 32767)) exactBeyondRange = true;

  // This must come before the overflow test: 40000% is a type mismatch, whereas 40000 without a
  // mark is an overflow.
  if (mark == '%' && (tooLarge || exactBeyondRange)) {
    return finish(reply, end, fromError(program::NumberError::typeMismatch));
  }
  // `tooLarge` needs its own test, because the integer was left at 0 in that case and would pass
  // as in range.
  if (tooLarge || value < -32768 || value > 32767) {
    return finish(reply, end, fromError(program::NumberError::overflow));
  }
  return finish(reply, end, {true, static_cast<std::int16_t>(value), program::NumberError::none});
}

// The reading the rules give, or nothing where this checker does not settle it.
std::optional<ExpectedNumber> expectedNumberItem(std::string_view reply) {
  const std::size_t start = skipBlanks(reply, 0);
  // An empty or blank reply is a usable 0, not an error.
  if (start == reply.size()) return ExpectedNumber{true, 0, program::NumberError::none};
  const char first = reply[start];
  if (first == '&') return expectedRadix(reply, start);
  if (isDigit(first) || first == '+' || first == '-' || first == '.') {
    return expectedDecimal(reply, start);
  }
  // No number where one must start: refused, with no message.
  return ExpectedNumber{false, 0, program::NumberError::none};
}

bool inNumberAlphabet(char c) {
  if (isDigit(c) || isBlank(c) || isTypeMark(c)) return true;
  if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return true;
  switch (c) {
    case '+':
    case '-':
    case '.':
    case 'H':
    case 'h':
    case 'O':
    case 'o': return true;
    default: return false;
  }
}

void checkNumberItem(std::string_view reply) {
  const program::NumberItem got = program::readNumberItem(reply);
  if (got.usable) {
    // These two checks hold for every accepted reply, so they run before the early return for
    // replies the model does not settle.
    require(got.error == program::NumberError::none, "number item: accepted with an error", reply);
    for (const char c : reply) {
      require(inNumberAlphabet(c), "number item: accepted with a character no number has", reply);
    }
  }
  const std::optional<ExpectedNumber> expected = expectedNumberItem(reply);
  if (!expected) return;
  // Usability is compared first, since the value has a meaning just for accepted replies.
  require(got.usable == expected->usable, "number item: accepted or refused wrongly", reply);
  if (got.usable) require(got.value == expected->value, "number item: wrong value", reply);
  if (expected->error) require(got.error == *expected->error, "number item: wrong message", reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Returning -1 tells libFuzzer to keep the input out of its corpus.
  if (size > program::maxReplyLength) return -1;  // the editor never gives a longer reply
  // Building the string with an explicit size keeps zero bytes inside the reply.
  const std::string reply(reinterpret_cast<const char*>(data), size);
  checkTextItem(reply);
  checkNumberItem(reply);
  return 0;
}
