/*
 * Tries a key value as Ctrl+C, then as a named key, then as a single character to be found in code
 * page 437. The order matters, since later steps drop whatever is held with Ctrl.
 */
#include "hosts/web/browser_keys.h"

#include <array>
#include <utility>

#include "pc/cp437.h"

namespace hosts {
namespace {

constexpr std::array<std::pair<std::string_view, pc::Keystroke>, 12> namedKeys{{
    {"Enter", pc::enterKey},
    {"Backspace", pc::backspaceKey},
    {"Tab", pc::tabKey},
    {"Escape", pc::escapeKey},
    {"ArrowLeft", {0, pc::scan::left}},
    {"ArrowRight", {0, pc::scan::right}},
    {"ArrowUp", {0, pc::scan::up}},
    {"ArrowDown", {0, pc::scan::down}},
    {"Home", {0, pc::scan::home}},
    {"End", {0, pc::scan::end}},
    {"Insert", {0, pc::scan::insert}},
    {"Delete", {0, pc::scan::del}},
}};

}  // namespace

BrowserKey translateBrowserKey(std::string_view key, bool ctrl) {
  if (ctrl && (key == "c" || key == "C")) return {pc::ctrlC};
  for (const auto& [name, keystroke] : namedKeys) {
    // Ctrl is not looked at here: Ctrl+Enter gives the same keystroke as Enter.
    if (key == name) return {keystroke};
  }
  std::string_view rest = key;
  // Decoding takes one character off `rest`; "F1" leaves "1" behind, which marks it as a name.
  const std::optional<char32_t> character = pc::decodeUtf8(rest);
  // A name such as "F1" or "Shift", or a key held with Ctrl: a press the PC counts, no more.
  if (!character || !rest.empty() || ctrl || *character < U' ') return {};
  if (const std::optional<std::uint8_t> code = pc::unicodeToCp437(*character)) {
    return {pc::Keystroke{*code, 0}};
  }
  return {std::nullopt, true};
}

}  // namespace hosts
