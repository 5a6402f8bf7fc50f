/*
 * Turns UTF-8 into a list of keystrokes, one entry per decoded character, with an empty entry
 * where something cannot be typed.
 */
#include "hosts/common/pasted_text.h"

#include "pc/cp437.h"

namespace hosts {
namespace {

bool isLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' ||
         c == U'\u2029';
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::vector<PastedKey> pastedKeys(std::string_view utf8) {
  std::vector<PastedKey> keys;
  while (!utf8.empty()) {
    // The loop ends only because decoding takes bytes off the front of utf8.
    const std::optional<char32_t> c = pc::decodeUtf8(utf8);
    if (!c) {
      keys.push_back(PastedKey{});
      continue;
    }
    // Tested before isControl(), which would count LF and CR as refused keys.
    if (isLineBreak(*c)) break;
    if (*c == U'\t') {
      keys.push_back(PastedKey{pc::tabKey});
    } else if (isControl(*c)) {
      keys.push_back(PastedKey{});
    } else if (const std::optional<std::uint8_t> code = pc::unicodeToCp437(*c)) {
      keys.push_back(PastedKey{pc::Keystroke{*code, 0}});
    } else {
      keys.push_back(PastedKey{});
    }
  }
  return keys;
}

}  // namespace hosts
