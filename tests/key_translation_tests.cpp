/*
 * Checks the two routes by which SDL input becomes PC keystrokes. translateKeyDown sorts a key
 * press into a kind, with a keystroke only where the key itself decides it, while translateText
 * turns UTF-8 text into code page 437 keystrokes that carry a scan code passed in by the caller.
 * The tables group keys by the result they share, and the same key turns up in several tables
 * under different modifiers, so a change to one rule can show up as a failure in another group.
 */
#include "hosts/window/key_translation.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace {

using support::nameOfCase;

using hosts::KeyDownKind;

// Builds the key as SDL would report it. The empty braces zero the fields not set here, and no
// modifier is held unless a case names one.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

// Keys that yield a keystroke directly from the key press, with no text needed.
struct EditingKeyCase {
  const char* name;
  SDL_Keysym key;
  pc::Keystroke expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const EditingKeyCase& c, std::ostream* out) { *out << c.name; }

class EditingKeys : public testing::TestWithParam<EditingKeyCase> {};

TEST_P(EditingKeys, give_their_pc_keystroke) {
  // The second argument tells whether the press is an automatic repeat; here it is a first press.
  const hosts::KeyDown down = hosts::translateKeyDown(GetParam().key, false);
  EXPECT_EQ(down.kind, KeyDownKind::press);
  ASSERT_TRUE(down.keystroke.has_value());
  EXPECT_EQ(*down.keystroke, GetParam().expected);
}

// Keys without a character give character 0 and are told apart by scan code alone. Shift+Tab thus
// differs from Tab by its character 0, and keypad 4 without Num Lock gives the same 0x4B as the
// left arrow.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeys,
    testing::Values(
        EditingKeyCase{"enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), pc::enterKey},
        EditingKeyCase{"keypad_enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), pc::enterKey},
        EditingKeyCase{"backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), pc::backspaceKey},
        EditingKeyCase{"tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), pc::tabKey},
        EditingKeyCase{"back_tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), {0, 0x0F}},
        EditingKeyCase{"escape", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), pc::escapeKey},
        EditingKeyCase{"left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 0x4B}},
        EditingKeyCase{"right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 0x4D}},
        EditingKeyCase{"home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), {0, 0x47}},
        EditingKeyCase{"end", keysym(SDL_SCANCODE_END, SDLK_END), {0, 0x4F}},
        EditingKeyCase{"insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 0x52}},
        EditingKeyCase{"delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 0x53}},
        EditingKeyCase{"ctrl_c", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), pc::ctrlC},
        // On a layout where the key marked C sits elsewhere, its meaning decides.
        EditingKeyCase{"ctrl_c_by_meaning", keysym(SDL_SCANCODE_I, SDLK_c, KMOD_RCTRL), pc::ctrlC},
        EditingKeyCase{"keypad_left_without_num_lock", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), {0, 0x4B}}),
    nameOfCase);

// Keys that must be reported as pressed although the key press alone gives nothing to type.
struct PlainPressCase {
  const char* name;
  SDL_Keysym key;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const PlainPressCase& c, std::ostream* out) { *out << c.name; }

class PlainPresses : public testing::TestWithParam<PlainPressCase> {};

TEST_P(PlainPresses, count_as_presses_without_a_keystroke_of_their_own) {
  // Passed as a repeat on purpose: a plain key held down goes on counting as a press, whereas
  // repeats of modifiers and host keys are ignored.
  const hosts::KeyDown down = hosts::translateKeyDown(GetParam().key, true);
  EXPECT_EQ(down.kind, KeyDownKind::press);
  EXPECT_FALSE(down.keystroke.has_value());
}

// Several cases are near misses of other groups. Ctrl+V with Alt also held is no paste, F5 without
// Ctrl is no screenshot, and keypad 4 with Num Lock on is no left arrow. A letter gives no
// keystroke here because its text follows separately; giving one as well would type it twice.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlainPresses,
    testing::Values(
        PlainPressCase{"letter_whose_text_follows", keysym(SDL_SCANCODE_A, SDLK_a)},
        PlainPressCase{"ctrl_with_a_letter", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL | KMOD_LALT)},
        PlainPressCase{"f5_without_ctrl", keysym(SDL_SCANCODE_F5, SDLK_F5, KMOD_LSHIFT)},
        PlainPressCase{"f5_with_alt", keysym(SDL_SCANCODE_F5, SDLK_F5, KMOD_LALT)},
        PlainPressCase{"keypad_digit_with_num_lock", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM)},
        PlainPressCase{"function_key", keysym(SDL_SCANCODE_F1, SDLK_F1)}),
    nameOfCase);

// Modifier keys, which may turn out to be the start of a combination and so cannot count as a
// press at once.
struct HeldUntilReleaseCase {
  const char* name;
  SDL_Keysym key;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const HeldUntilReleaseCase& c, std::ostream* out) { *out << c.name; }

class Modifiers : public testing::TestWithParam<HeldUntilReleaseCase> {};

TEST_P(Modifiers, wait_for_their_release_before_they_count_and_ignore_their_repeats) {
  const hosts::KeyDown first = hosts::translateKeyDown(GetParam().key, false);
  EXPECT_EQ(first.kind, KeyDownKind::modifier);
  EXPECT_FALSE(first.keystroke.has_value());
  EXPECT_EQ(hosts::translateKeyDown(GetParam().key, true).kind, KeyDownKind::ignored);
}

// The modifier state of each case already includes the key's own bit, so the key has to be
// recognised as a modifier even while it appears to be held itself.
INSTANTIATE_TEST_SUITE_P(
    Keys, Modifiers,
    testing::Values(
        HeldUntilReleaseCase{"left_shift", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)},
        HeldUntilReleaseCase{"right_shift", keysym(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT)},
        HeldUntilReleaseCase{"left_ctrl", keysym(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL)},
        HeldUntilReleaseCase{"right_ctrl", keysym(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL)},
        HeldUntilReleaseCase{"alt", keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT)},
        HeldUntilReleaseCase{"alt_gr", keysym(SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT | KMOD_MODE)}),
    nameOfCase);

// Combinations that the host acts on itself, with the action each one asks for.
struct HostKeyCase {
  const char* name;
  SDL_Keysym key;
  KeyDownKind expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const HostKeyCase& c, std::ostream* out) { *out << c.name; }

class HostKeys : public testing::TestWithParam<HostKeyCase> {};

TEST_P(HostKeys, are_the_host_s_once_per_press_and_no_key_for_the_pc) {
  const hosts::KeyDown first = hosts::translateKeyDown(GetParam().key, false);
  // Holding the combination down must not repeat the action: a repeated Alt+Enter would otherwise
  // switch fullscreen back and forth.
  const hosts::KeyDown repeat = hosts::translateKeyDown(GetParam().key, true);
  EXPECT_EQ(first.kind, GetParam().expected);
  EXPECT_FALSE(first.keystroke.has_value());
  EXPECT_EQ(repeat.kind, KeyDownKind::ignored);
  EXPECT_FALSE(repeat.keystroke.has_value());
}

// Either the left or the right modifier will do, so the cases mix both sides. Ctrl+V goes by the
// key's meaning and not its position, just as Ctrl+C does.
INSTANTIATE_TEST_SUITE_P(
    Keys, HostKeys,
    testing::Values(
        HostKeyCase{"alt_enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
                    KeyDownKind::toggleFullscreen},
        HostKeyCase{"alt_keypad_enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
                    KeyDownKind::toggleFullscreen},
        HostKeyCase{"ctrl_f5", keysym(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), KeyDownKind::screenshot},
        HostKeyCase{"print_screen", keysym(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN),
                    KeyDownKind::screenshot},
        HostKeyCase{"ctrl_v", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL), KeyDownKind::paste},
        // On a layout where the key marked V sits elsewhere, its meaning decides.
        HostKeyCase{"ctrl_v_by_meaning", keysym(SDL_SCANCODE_PERIOD, SDLK_v, KMOD_LCTRL), KeyDownKind::paste},
        HostKeyCase{"shift_insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT),
                    KeyDownKind::paste}),
    nameOfCase);

// The counterparts of the paste shortcuts: Insert turns into a paste only with Shift, and Ctrl+C
// is sent on as a keystroke although Ctrl+V is taken by the host.
TEST(HostKeys, leave_insert_without_shift_and_ctrl_c_to_the_pc) {
  EXPECT_EQ(hosts::translateKeyDown(keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), false).keystroke,
            (pc::Keystroke{0, 0x52}));
  EXPECT_EQ(hosts::translateKeyDown(keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), false).keystroke, pc::ctrlC);
}

// Scan codes follow the key's position, not the alphabet or the digit's value: 1 is 0x02, while 0,
// at the far end of the row, is 0x0B.
TEST(PcScanCode, follows_the_pc_keyboard_for_the_keys_that_type) {
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_A), 0x1E);
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_Z), 0x2C);
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_1), 0x02);
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_0), 0x0B);
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_SPACE), 0x39);
  // Zero means that the key has no scan code for typed text.
  EXPECT_EQ(hosts::pcScanCode(SDL_SCANCODE_F1), 0);
}

TEST(TypedText, maps_each_character_to_code_page_437_with_the_key_s_scan_code) {
  // Three bytes make two keystrokes, since é takes two bytes in UTF-8 but is the single code 130
  // here. Both get the scan code of the one key that produced the text.
  const hosts::TypedText typed = hosts::translateText("a\xC3\xA9", 0x1E);  // "aé"
  ASSERT_EQ(typed.keystrokes.size(), 2u);
  EXPECT_EQ(typed.keystrokes[0], (pc::Keystroke{'a', 0x1E}));
  EXPECT_EQ(typed.keystrokes[1], (pc::Keystroke{130, 0x1E}));
  EXPECT_EQ(typed.refused, 0);
}

TEST(TypedText, types_glyphs_below_code_32_without_a_scan_code) {
  // Shift+3 on a German layout types §, code 21: with the key's scan code it would read as
  // the control key Ctrl+U and be dropped.
  const hosts::TypedText typed = hosts::translateText("\xC2\xA7\xC2\xB6", 0x04);  // "§¶"
  ASSERT_EQ(typed.keystrokes.size(), 2u);
  // The scan code 0x04 passed in is replaced by 0 because 21 is below 32.
  EXPECT_EQ(typed.keystrokes[0], (pc::Keystroke{21, 0}));
  EXPECT_EQ(typed.keystrokes[1], (pc::Keystroke{20, 0}));
}

// A character without a code is counted and skipped, and the ones after it are still typed.
TEST(TypedText, refuses_characters_that_code_page_437_lacks) {
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  const hosts::TypedText typed = hosts::translateText(
      "\xE2\x82\xAC"
      "b",
      0);  // "€b"
  ASSERT_EQ(typed.keystrokes.size(), 1u);
  EXPECT_EQ(typed.keystrokes[0].character, 'b');
  EXPECT_EQ(typed.refused, 1);
}

}  // namespace
