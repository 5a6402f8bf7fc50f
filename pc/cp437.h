#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents. Codes 0-31 and 127
// are the glyphs the PC shows for them (U+263A for 1 and so on), code 0 is U+0000.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437ToUnicode(std::uint8_t code);
// The code of a character, or nothing where code page 437 has none.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
std::string cp437ToUtf8(std::string_view cp437);
// Appends the UTF-8 form of a character; a surrogate or a value past U+10FFFF becomes U+FFFD.
void appendUtf8(std::string& out, char32_t character);
// Takes one character off the front of UTF-8 input. Malformed input (a stray or truncated
// sequence, an overlong form, a surrogate) gives nothing and drops one byte, so a caller can
// resynchronise; empty input gives nothing and drops nothing.
std::optional<char32_t> decodeUtf8(std::string_view& input);

}  // namespace pc
