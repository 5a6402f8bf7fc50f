// The keys the tests press reach a window as a keyboard's would: the key that carries the
// keysym, with the modifiers the chord names held and no other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/child_process.h"
#include "support/x_keys.h"
#include "support/xvfb_session.h"

// After GoogleTest's headers, which Xlib's macros (None, Bool) would break.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

struct ChordCase {
  const char* name;
  const char* chord;
  // The keysym at the shift level the press used: ctrl+shift+a expects XK_A, not XK_a.
  KeySym key;
  unsigned modifiers;  // the state the key's press carries
};
// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const ChordCase& c, std::ostream* out) { *out << c.name; }

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

class XKeys : public testing::TestWithParam<ChordCase> {
 protected:
  void SetUp() override {
    // A skip or a failed assertion here keeps the test body from running, so the body can count on
    // an open display and a mapped window.
    if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    xvfb_ = std::make_unique<support::XvfbSession>();
    ASSERT_TRUE(xvfb_->ready()) << xvfb_->problem();
    display_.reset(XOpenDisplay(xvfb_->display().c_str()));
    ASSERT_TRUE(display_);
    Display* d = display_.get();
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(d, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(d, window_);
    // Focus may only go to a viewable window; setting it before MapNotify could raise BadMatch,
    // which Xlib's default handler answers by ending the process.
    for (XEvent event{}; event.type != MapNotify;) XNextEvent(d, &event);
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    // The round trip makes the server handle the focus request before any key is pressed.
    XSync(d, False);
  }

  // The key presses that reached the window.
  std::vector<XKeyEvent> presses() {
    // After this round trip, the events the server has already sent are in the local queue, so the
    // loop drains them without blocking. Events other than key presses are dropped.
    XSync(display_.get(), False);
    std::vector<XKeyEvent> found;
    while (XPending(display_.get()) > 0) {
      XEvent event{};
      XNextEvent(display_.get(), &event);
      if (event.type == KeyPress) found.push_back(event.xkey);
    }
    return found;
  }

  // Declared before display_ so that it is destroyed after it: the connection closes while the
  // server object still exists.
  std::unique_ptr<support::XvfbSession> xvfb_;
  std::unique_ptr<Display, CloseDisplay> display_;
  Window window_ = 0;
};

TEST_P(XKeys, press_the_key_with_only_the_modifiers_the_chord_names) {
  const ChordCase& c = GetParam();
  ASSERT_EQ(support::pressKeys(xvfb_->display(), c.chord), "");
  const std::vector<XKeyEvent> pressed = presses();
  ASSERT_FALSE(pressed.empty()) << "no key reached the window";
  const XKeyEvent& key = pressed.back();  // after the modifiers
  // Level 1 is the shifted symbol of a key, level 0 the plain one.
  const int level = (key.state & ShiftMask) != 0 ? 1 : 0;
  EXPECT_EQ(XkbKeycodeToKeysym(display_.get(), static_cast<KeyCode>(key.keycode), 0, level), c.key);
  EXPECT_EQ(key.state, c.modifiers);
  // One press for each modifier bit plus the key itself: ctrl+shift+a has two bits set, so three
  // presses are expected.
  EXPECT_EQ(pressed.size(), 1u + static_cast<unsigned>(__builtin_popcount(c.modifiers)))
      << "a key pressed that the chord does not name";
}

// "exclam" names no modifier yet expects ShiftMask, because the sign sits on its key's shifted
// level.
INSTANTIATE_TEST_SUITE_P(Chords, XKeys,
                         testing::Values(ChordCase{"ctrl_f5", "ctrl+F5", XK_F5, ControlMask},
                                         ChordCase{"alt_return", "alt+Return", XK_Return, Mod1Mask},
                                         ChordCase{"ctrl_shift_a", "ctrl+shift+a", XK_A,
                                                   ControlMask | ShiftMask},
                                         ChordCase{"a_plain_key", "space", XK_space, 0},
                                         ChordCase{"a_shifted_sign", "exclam", XK_exclam, ShiftMask}),
                         support::nameOfCase);

TEST(XKeyNames, that_name_no_key_or_no_modifier_are_refused_before_anything_is_pressed) {
  if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::XvfbSession x;
  ASSERT_TRUE(x.ready()) << x.problem();
  // The modifier is valid here, so the message names the key alone.
  EXPECT_EQ(support::pressKeys(x.display(), "ctrl+nosuchkey"), "no keysym is named \"nosuchkey\"");
  EXPECT_EQ(support::pressKeys(x.display(), "meta+F5"), "\"meta\" is no modifier in \"meta+F5\"");
  EXPECT_EQ(support::holdKey(x.display(), "nosuchkey"), "no keysym is named \"nosuchkey\"");
}

}  // namespace
