/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8. The Cp437
 * tests compare picked codes with known characters, then take all 256 codes there and back. The
 * Utf8 tests run the encoder and the decoder over one shared table. The decoder shortens the view
 * it is given, so repeated calls walk through a text; a malformed start gives no value but still
 * costs one byte, which keeps such a loop moving.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

struct KnownCharacter {
  std::uint8_t code = 0;
  char32_t character = 0;
  const char* utf8 = "";
};

// Picked across the table: the PC's control-code glyphs, ASCII, accented letters, the
// shades and blocks, line drawing, Greek and the last codes.
constexpr KnownCharacter knownCharacters[] = {
    {1, U'\u263A', "\u263A"},   {2, U'\u263B', "\u263B"},   {3, U'\u2665', "\u2665"},
    {10, U'\u25D9', "\u25D9"},  {13, U'\u266A', "\u266A"},  {31, U'\u25BC', "\u25BC"},
    {'A', U'A', "A"},           {'~', U'~', "~"},           {127, U'\u2302', "\u2302"},
    {128, U'\u00C7', "\u00C7"}, {129, U'\u00FC', "\u00FC"}, {130, U'\u00E9', "\u00E9"},
    {155, U'\u00A2', "\u00A2"}, {157, U'\u00A5', "\u00A5"}, {175, U'\u00BB', "\u00BB"},
    {176, U'\u2591', "\u2591"}, {196, U'\u2500', "\u2500"}, {201, U'\u2554', "\u2554"},
    {219, U'\u2588', "\u2588"}, {225, U'\u00DF', "\u00DF"}, {227, U'\u03C0', "\u03C0"},
    {254, U'\u25A0', "\u25A0"}, {255, U'\u00A0', "\u00A0"},
};

}  // namespace

TEST(Cp437, maps_known_codes_to_their_characters_and_back) {
  for (const KnownCharacter& known : knownCharacters) {
    EXPECT_EQ(pc::cp437ToUnicode(known.code), known.character) << "code " << int{known.code};
    EXPECT_EQ(pc::unicodeToCp437(known.character), known.code) << "code " << int{known.code};
    // Where char is signed, codes from 128 on turn negative here (219 becomes -37), so this also
    // checks that the conversion reads its bytes as unsigned.
    const std::string code(1, static_cast<char>(known.code));
    EXPECT_EQ(pc::cp437ToUtf8(code), known.utf8) << "code " << int{known.code};
  }
}

TEST(Cp437, maps_code_0_to_nul) { EXPECT_EQ(pc::cp437ToUnicode(0), U'\0'); }

TEST(Cp437, gives_every_code_its_own_character_and_round_trips_it) {
  std::set<char32_t> seen;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const char32_t character = pc::cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(character).second) << "code " << code << " repeats a character";
    EXPECT_EQ(pc::unicodeToCp437(character), code) << "code " << code;
  }
}

TEST(Cp437, shows_no_control_code_as_a_control_character) {
  for (int code = 1; code < 32; ++code) {
    // U+00A0 is the first character after the control range U+0080 to U+009F, so one comparison
    // rules out both control ranges and ASCII.
    EXPECT_GE(pc::cp437ToUnicode(static_cast<std::uint8_t>(code)), U'\u00A0') << "code " << code;
  }
  EXPECT_NE(pc::cp437ToUnicode(127), U'\u007F');
}

TEST(Cp437, takes_printable_ascii_as_itself) {
  for (char32_t character = 0x20; character <= 0x7E; ++character) {
    EXPECT_EQ(pc::unicodeToCp437(character), static_cast<std::uint8_t>(character));
  }
}

TEST(Cp437, has_no_code_for_characters_outside_it) {
  for (const char32_t character : {U'\u20AC', U'\u00F8', U'\u00D8', U'\u00A4', U'\u0001', U'\n', U'\u007F',
                                   U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
    EXPECT_EQ(pc::unicodeToCp437(character), std::nullopt) << std::hex << static_cast<unsigned>(character);
  }
}

TEST(Cp437, converts_a_byte_string_code_by_code) {
  EXPECT_EQ(pc::cp437ToUtf8("Caf\x82 \xB0\xDB\x01"), "Caf\u00E9 \u2591\u2588\u263A");
  EXPECT_EQ(pc::cp437ToUtf8(""), "");
}

namespace {

// utf8 is a view with a length, so that the row for U+0000 can hold its single zero byte; built
// from a bare pointer it would be empty.
struct Utf8Case {
  char32_t character = 0;
  std::string_view utf8;
};

// The first and last character of each length, and one in between.
constexpr Utf8Case utf8Cases[] = {
    {U'\0', std::string_view("\0", 1)},
    {U'A', "A"},
    {U'\u007F', "\x7F"},
    {U'\u0080', "\xC2\x80"},
    {U'\u00E9', "\xC3\xA9"},
    {U'\u07FF', "\xDF\xBF"},
    {U'\u0800', "\xE0\xA0\x80"},
    {U'\u2591', "\xE2\x96\x91"},
    {U'\uFFFF', "\xEF\xBF\xBF"},
    {U'\U00010000', "\xF0\x90\x80\x80"},
    {U'\U0001F600', "\xF0\x9F\x98\x80"},
    {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
};

}  // namespace

TEST(Utf8, encodes_characters_of_every_length) {
  for (const Utf8Case& c : utf8Cases) {
    // The text starts with "x" to show that the encoder appends and keeps what is there.
    std::string out = "x";
    pc::appendUtf8(out, c.character);
    std::string expected = "x";
    expected += c.utf8;
    EXPECT_EQ(out, expected) << std::hex << static_cast<unsigned>(c.character);
  }
}

TEST(Utf8, encodes_what_is_no_character_as_the_replacement_character) {
  for (const char32_t value :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string out;
    pc::appendUtf8(out, value);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(value);
  }
}

TEST(Utf8, decodes_one_character_of_every_length_and_consumes_it) {
  for (const Utf8Case& c : utf8Cases) {
    // The "z" behind the character shows that no byte too many is consumed. The string needs a
    // name because the view points into it.
    const std::string text = std::string(c.utf8) + "z";
    std::string_view input = text;
    EXPECT_EQ(pc::decodeUtf8(input), c.character) << std::hex << static_cast<unsigned>(c.character);
    EXPECT_EQ(input, "z");
  }
}

TEST(Utf8, decodes_a_text_character_by_character) {
  std::string_view input = "a\u00E9\u2588\U0001F600";
  std::u32string decoded;
  while (!input.empty()) {
    const std::optional<char32_t> character = pc::decodeUtf8(input);
    ASSERT_TRUE(character.has_value());
    decoded.push_back(*character);
  }
  EXPECT_EQ(decoded, U"a\u00E9\u2588\U0001F600");
}

TEST(Utf8, gives_nothing_for_empty_input) {
  std::string_view input;
  EXPECT_EQ(pc::decodeUtf8(input), std::nullopt);
  EXPECT_TRUE(input.empty());
}

TEST(Utf8, refuses_malformed_input_and_drops_one_byte) {
  struct Malformed {
    const char* why = "";
    std::string_view bytes;
  };
  const Malformed cases[] = {
      {"stray continuation byte", "\x80z"},
      {"lead byte 0xFF", "\xFFz"},
      {"lead byte 0xF8", "\xF8\x88\x80\x80\x80z"},
      {"two-byte form cut short", "\xC3"},
      {"three-byte form cut short", "\xE2\x96"},
      {"four-byte form cut short", "\xF0\x9F\x98"},
      {"lead followed by a non-continuation", "\xC3z"},
      {"three-byte form broken in the middle", "\xE2z\x91"},
      {"overlong two-byte NUL", "\xC0\x80"},
      {"overlong two-byte slash", "\xC1\xAF"},
      {"overlong three-byte form", "\xE0\x80\xAF"},
      {"overlong four-byte form", "\xF0\x80\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
  };
  for (const Malformed& c : cases) {
    std::string_view input = c.bytes;
    EXPECT_EQ(pc::decodeUtf8(input), std::nullopt) << c.why;
    // Just the first byte goes, however long the broken form is: after "\xE2z\x91" the "z" is
    // still there to be read.
    EXPECT_EQ(input, c.bytes.substr(1)) << c.why;
  }
}

TEST(Utf8, picks_up_again_after_a_malformed_byte) {
  // The literal is split because "A" is a hex digit and would join the \x96 escape. The first call
  // drops E2, as "A" is no continuation byte, and the second drops the stray 96.
  std::string_view input =
      "\xE2\x96"
      "A\xC3\xA9";
  EXPECT_EQ(pc::decodeUtf8(input), std::nullopt);
  EXPECT_EQ(pc::decodeUtf8(input), std::nullopt);
  EXPECT_EQ(pc::decodeUtf8(input), U'A');
  EXPECT_EQ(pc::decodeUtf8(input), U'\u00E9');
  EXPECT_TRUE(input.empty());
}
