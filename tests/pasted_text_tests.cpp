/*
 * Checks pastedKeys, which turns pasted UTF-8 text into keystrokes for the machine. It stops at
 * the first line break of any kind, maps characters to code page 437 codes, and puts a refused
 * entry where a character has no usable key. Named cases cover the mapping, and a long line covers
 * the length.
 */
#include "hosts/common/pasted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

using hosts::PastedKey;

// Pasted characters carry a scan code of 0; tab is the exception and comes as pc::tabKey.
PastedKey typed(std::uint8_t code) { return PastedKey{pc::Keystroke{code, 0}}; }
// An empty entry keeps a refused character's place, so the keys after it do not shift.
const PastedKey refused{};
const PastedKey tab{pc::tabKey};

struct Case {
  const char* name;
  std::string text;
  std::vector<PastedKey> keys;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PastedText : public testing::TestWithParam<Case> {};

TEST_P(PastedText, types_the_keys_of_its_first_line) {
  const Case& c = GetParam();
  EXPECT_EQ(hosts::pastedKeys(c.text), c.keys);
}

// Malformed bytes are refused one by one, so "\xff\x80" gives two refusals, while a lone "\xc3" at
// the end gives one.
const Case cases[] = {
    {"ascii", "ab 9~", {typed('a'), typed('b'), typed(' '), typed('9'), typed('~')}},
    {"nothing", "", {}},
    {"up_to_a_line_feed", "ab\ncd", {typed('a'), typed('b')}},
    {"up_to_a_carriage_return", "ab\r\ncd", {typed('a'), typed('b')}},
    {"up_to_a_unicode_line_separator", "a\u2028b", {typed('a')}},
    {"up_to_a_next_line_character", "a\u0085b", {typed('a')}},
    {"up_to_a_form_feed", "a\fb", {typed('a')}},
    {"nothing_before_a_leading_line_break", "\nabc", {}},
    {"code_page_437_letters_and_symbols",
     "\u00e9\u00fc\u2591\u263a\u00a0",
     {typed(130), typed(129), typed(176), typed(1), typed(255)}},
    {"refuses_a_character_code_page_437_lacks", "a\u20acb", {typed('a'), refused, typed('b')}},
    {"refuses_a_character_beyond_the_basic_plane", "\U0001F600", {refused}},
    {"tab_as_the_tab_key", "a\tb", {typed('a'), tab, typed('b')}},
    {"refuses_escape_backspace_delete_and_ctrl_c",
     "\x1b\x08\x7f\x03"
     "a",
     {refused, refused, refused, refused, typed('a')}},
    {"refuses_a_c1_control", "\u009b1", {refused, typed('1')}},
    {"refuses_each_malformed_byte",
     "\xff\x80"
     "a",
     {refused, refused, typed('a')}},
    {"refuses_a_truncated_sequence_at_the_end", "a\xc3", {typed('a'), refused}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PastedText, testing::ValuesIn(cases), support::nameOfCase);

TEST(PastedTextLength, gives_one_key_per_character_however_long_the_line) {
  const std::string line(1000, 'x');
  // The second thousand characters lie behind the line break, so 1000 keys are expected and not
  // 2000.
  const std::vector<PastedKey> keys = hosts::pastedKeys(line + "\n" + line);
  ASSERT_EQ(keys.size(), 1000u);
  for (const PastedKey& key : keys) EXPECT_EQ(key, typed('x'));
}

}  // namespace
