/*
 * Takes one key at a time off the front of a script of bytes; the caller drops `length` bytes and
 * asks again with the rest. ASCII and control bytes are settled by the first byte, while ESC and
 * bytes from 0x80 go to decoders that may answer nothing as long as a longer key is still
 * possible. They do so only while the input is open, so after its end there is a key for whatever
 * is left.
 */
#include "hosts/headless/key_script.h"

#include "pc/cp437.h"

namespace hosts {
namespace {

ScriptedKey keyOf(std::size_t length, std::optional<pc::Keystroke> keystroke) {
  return ScriptedKey{length, keystroke, false};
}

// ESC [ X, ESC [ 2 ~ and ESC [ 3 ~ are editing keys; any other ESC is a key of its own and
// the bytes after it are keys again.
std::optional<ScriptedKey> decodeEscape(std::string_view pending, bool inputEnded) {
  const ScriptedKey escapeAlone = keyOf(1, std::nullopt);
  // ESC alone and the start of ESC [ D look the same here, so a lone ESC is held until another
  // byte or the end of the input settles it.
  if (pending.size() < 2) return inputEnded ? std::optional(escapeAlone) : std::nullopt;
  if (pending[1] != '[') return escapeAlone;
  if (pending.size() < 3) return inputEnded ? std::optional(escapeAlone) : std::nullopt;
  switch (pending[2]) {
    case 'D': return keyOf(3, pc::Keystroke{0, pc::scan::left});
    case 'C': return keyOf(3, pc::Keystroke{0, pc::scan::right});
    case 'H': return keyOf(3, pc::Keystroke{0, pc::scan::home});
    case 'F': return keyOf(3, pc::Keystroke{0, pc::scan::end});
    case '2':
    case '3': break;
    // Only the ESC is taken: ESC [ A becomes three keys, an ESC without a keystroke, then [ and A.
    default: return escapeAlone;
  }
  if (pending.size() < 4) return inputEnded ? std::optional(escapeAlone) : std::nullopt;
  if (pending[3] != '~') return escapeAlone;
  return keyOf(4, pc::Keystroke{0, pending[2] == '2' ? pc::scan::insert : pc::scan::del});
}

std::size_t utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;  // a stray continuation byte or a lead that no character starts with
}

bool isContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

std::optional<ScriptedKey> decodeCharacter(std::string_view pending, bool inputEnded) {
  const std::size_t length = utf8Length(static_cast<std::uint8_t>(pending[0]));
  if (length == 1) return keyOf(1, std::nullopt);
  bool brokenEarly = false;
  for (std::size_t i = 1; i < pending.size() && i < length; ++i) {
    if (!isContinuation(pending[i])) brokenEarly = true;
  }
  // A byte that is no continuation settles it early: E2 41 is decoded at once though E2 announces
  // three bytes, while E2 82 waits for its third.
  if (pending.size() < length && !brokenEarly && !inputEnded) return std::nullopt;

  std::string_view rest = pending;
  const std::optional<char32_t> character = pc::decodeUtf8(rest);
  const std::size_t used = pending.size() - rest.size();
  // At least one byte is taken even where the decoder used none, or the same bytes would come
  // round for ever.
  if (!character) return keyOf(used == 0 ? 1 : used, std::nullopt);
  if (const std::optional<std::uint8_t> code = pc::unicodeToCp437(*character)) {
    return keyOf(used, pc::Keystroke{*code, 0});
  }
  return ScriptedKey{used, std::nullopt, true};
}

}  // namespace

std::optional<ScriptedKey> decodeScriptedKey(std::string_view pending, bool inputEnded) {
  const auto byte = static_cast<std::uint8_t>(pending.front());
  switch (byte) {
    case '\n':
    case '\r': return keyOf(1, pc::enterKey);
    case '\t': return keyOf(1, pc::tabKey);
    case 0x08:
    case 0x7F: return keyOf(1, pc::backspaceKey);
    case 0x03: return keyOf(1, pc::ctrlC);
    case 0x1B: return decodeEscape(pending, inputEnded);
    default: break;
  }
  if (byte >= 0x20 && byte < 0x7F) return keyOf(1, pc::Keystroke{byte, 0});
  if (byte >= 0x80) return decodeCharacter(pending, inputEnded);
  return keyOf(1, std::nullopt);
}

}  // namespace hosts
