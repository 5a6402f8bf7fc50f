/*
 * Plays key events into an X server through its XTEST extension, so that they reach the focused
 * window as if from the keyboard. pressKeys splits a chord into words, finds the key for each in
 * the server's keymap, then presses and releases them; holdKey and releaseKey send one half of a
 * press through sendKey. Problems come back as text, and an empty string means the events were
 * sent.
 */
#include "support/x_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <vector>

namespace support {
namespace {

struct CloseDisplay {
  // unique_ptr calls this only for a non-null pointer, so a display that failed to open needs no
  // check.
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

struct Key {
  KeyCode code = 0;
  bool needsShift = false;  // the keysym is on the key's shifted level
};

// The key of the keymap that gives `name`, or what is wrong with it.
std::string findKey(Display* display, const std::string& name, Key& key) {
  const KeySym symbol = XStringToKeysym(name.c_str());
  if (symbol == NoSymbol) return "no keysym is named \"" + name + "\"";
  key.code = XKeysymToKeycode(display, symbol);
  if (key.code == 0) return "the server's keymap has no key for " + name;
  // Shift is needed only if the plain level lacks the keysym and the shifted one has it. On a US
  // keymap "a" gives false and "A" gives true, with the same key code.
  key.needsShift = XkbKeycodeToKeysym(display, key.code, 0, 0) != symbol &&
                   XkbKeycodeToKeysym(display, key.code, 0, 1) == symbol;
  return "";
}

const char* modifierKeysym(const std::string& word) {
  // Words are matched in lower case only, and each stands for the left-hand key.
  if (word == "ctrl" || word == "control") return "Control_L";
  if (word == "alt") return "Alt_L";
  if (word == "shift") return "Shift_L";
  if (word == "super") return "Super_L";
  return nullptr;
}

// Opens the display and checks that its server takes made-up input.
std::string open(const std::string& name, Connection& display) {
  display.reset(XOpenDisplay(name.c_str()));
  if (!display) return "cannot open the display " + name;
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor))
    return "the server on " + name + " has no XTEST extension";
  return "";
}

std::string sendKey(const std::string& displayName, const std::string& keysym, bool down) {
  Connection display;
  if (std::string problem = open(displayName, display); !problem.empty()) return problem;
  Key key;
  if (std::string problem = findKey(display.get(), keysym, key); !problem.empty()) return problem;
  // Only the key itself is sent; needsShift is not used, so "A" moves the same key as "a". A key
  // sent down stays down after this connection closes.
  XTestFakeKeyEvent(display.get(), key.code, down ? True : False, CurrentTime);
  XSync(display.get(), False);
  return "";
}

}  // namespace

std::string pressKeys(const std::string& displayName, const std::string& chord) {
  std::vector<std::string> words;  // keysym names, "plus" for +
  for (std::size_t from = 0;;) {
    const std::size_t plus = chord.find('+', from);
    // "ctrl+F5" gives "ctrl" and "F5". For the last word plus is npos, and substr takes the rest.
    // There is always at least one word, which back() below relies on.
    words.push_back(chord.substr(from, plus - from));
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  Connection display;
  if (std::string problem = open(displayName, display); !problem.empty()) return problem;

  std::vector<KeyCode> held;  // in the order pressed
  // All words but the last must be modifiers. Every lookup is done before the first event is sent,
  // so an early return leaves no key held down.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const char* modifier = modifierKeysym(words[i]);
    Key key;
    const std::string problem =
        modifier ? findKey(display.get(), modifier, key) : "\"" + words[i] + "\" is no modifier";
    if (!problem.empty()) return problem + " in \"" + chord + "\"";
    held.push_back(key.code);
  }
  Key key;
  if (std::string problem = findKey(display.get(), words.back(), key); !problem.empty()) return problem;
  if (key.needsShift) {
    Key shift;
    if (std::string problem = findKey(display.get(), "Shift_L", shift); !problem.empty()) return problem;
    // "ctrl+plus" on a US keymap ends up holding Control and then Shift around the "=" key.
    held.push_back(shift.code);
  }

  for (const KeyCode code : held) XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), key.code, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), key.code, False, CurrentTime);
  // Modifiers are let go in reverse order, after the key, as a hand would do it.
  for (auto code = held.rbegin(); code != held.rend(); ++code)
    XTestFakeKeyEvent(display.get(), *code, False, CurrentTime);
  // Returns once the server has processed the events; the window's client may not have read them
  // yet.
  XSync(display.get(), False);
  return "";
}

std::string holdKey(const std::string& display, const std::string& keysym) {
  // Must be paired with releaseKey for the same keysym, or the key stays pressed for whatever
  // comes next on that server.
  return sendKey(display, keysym, true);
}

std::string releaseKey(const std::string& display, const std::string& keysym) {
  return sendKey(display, keysym, false);
}

}  // namespace support
