/*
 * Checks how a browser's key name and Ctrl state become a keystroke of the PC. Each row of the
 * table is a test of its own, comparing the whole result, so a key to be ignored must yield an
 * entirely default one.
 */
#include "hosts/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace {

struct KeyCase {
  std::string name;
  std::string key;
  bool ctrl = false;
  hosts::BrowserKey expected;
};

class BrowserKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, gives_the_pc_the_keystroke_of_the_key) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(hosts::translateBrowserKey(c.key, c.ctrl), c.expected);
}

// The bytes C3 A9 are e acute in UTF-8 and must arrive as 0x82, its place in code page 437. The
// euro sign has no place there, so it gives no keystroke but sets the second field, unlike ignored
// keys. A lone C3 is an unfinished sequence and counts as ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTest,
    testing::Values(KeyCase{"letter", "a", false, {pc::Keystroke{'a', 0}}},
                    KeyCase{"space", " ", false, {pc::Keystroke{' ', 0}}},
                    KeyCase{"character_of_code_page_437", "\xC3\xA9", false, {pc::Keystroke{0x82, 0}}},
                    KeyCase{"character_code_page_437_lacks", "\xE2\x82\xAC", false, {std::nullopt, true}},
                    KeyCase{"enter", "Enter", false, {pc::enterKey}},
                    KeyCase{"backspace", "Backspace", false, {pc::backspaceKey}},
                    KeyCase{"escape", "Escape", false, {pc::escapeKey}},
                    KeyCase{"left", "ArrowLeft", false, {pc::Keystroke{0, pc::scan::left}}},
                    KeyCase{"delete", "Delete", false, {pc::Keystroke{0, pc::scan::del}}},
                    KeyCase{"ctrl_c", "c", true, {pc::ctrlC}},
                    KeyCase{"ctrl_c_with_caps_lock", "C", true, {pc::ctrlC}},
                    KeyCase{"other_ctrl_letter", "x", true, {}}, KeyCase{"function_key", "F1", false, {}},
                    KeyCase{"two_characters", "ab", false, {}}, KeyCase{"malformed", "\xC3", false, {}}),
    support::nameOfCase);

}  // namespace
