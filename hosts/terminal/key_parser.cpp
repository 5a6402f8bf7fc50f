#include "hosts/terminal/key_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "hosts/common/pasted_text.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

constexpr char escapeByte = '\x1b';
// A sequence longer than this is garbage, not a key still arriving.
constexpr std::size_t longestControlSequence = 64;
constexpr std::size_t longestTerminalString = 4096;
// Only the first line of a paste types anything, and a reply holds 255 codes; past this
// much the rest of a paste is dropped unread, so that memory stays bounded.
constexpr std::size_t longestPaste = 4096;
constexpr std::string_view pasteEnd = "\x1b[201~";

struct Decoded {
  std::size_t length = 0;
  std::optional<TerminalKey> key;  // nothing: bytes that are not a key (a terminal reply)
  bool pasteBegins = false;        // ESC [ 200 ~: what follows is pasted text
};

// How many bytes at the end of `text` could be the start of the paste's end marker.
std::size_t partialPasteEnd(std::string_view text) {
  for (std::size_t length = std::min(text.size(), pasteEnd.size() - 1); length > 0; --length) {
    if (text.substr(text.size() - length) == pasteEnd.substr(0, length)) return length;
  }
  return 0;
}

TerminalKey pressOf(pc::Keystroke keystroke) { return TerminalKey{keystroke, false}; }
TerminalKey pressWithoutKeystroke() { return TerminalKey{std::nullopt, false}; }
TerminalKey scanOnly(std::uint8_t scan) { return pressOf(pc::Keystroke{0, scan}); }

// The scan codes of the letter keys, a to z, for Ctrl and Alt with a letter.
constexpr std::array<std::uint8_t, 26> letterScans = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr std::uint8_t scanF1 = 0x3B;
constexpr std::uint8_t scanF11 = 0x85;
constexpr std::uint8_t scanPageUp = 0x49;
constexpr std::uint8_t scanPageDown = 0x51;

std::optional<TerminalKey> cursorKey(char final) {
  switch (final) {
    case 'A': return scanOnly(pc::scan::up);
    case 'B': return scanOnly(pc::scan::down);
    case 'C': return scanOnly(pc::scan::right);
    case 'D': return scanOnly(pc::scan::left);
    case 'H': return scanOnly(pc::scan::home);
    case 'F': return scanOnly(pc::scan::end);
    case 'P': return scanOnly(scanF1);
    case 'Q': return scanOnly(scanF1 + 1);
    case 'R': return scanOnly(scanF1 + 2);
    case 'S': return scanOnly(scanF1 + 3);
    default: return std::nullopt;
  }
}

// ESC [ n ~ in the numbering of the VT220 and xterm.
TerminalKey tildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return scanOnly(pc::scan::home);
    case 4:
    case 8: return scanOnly(pc::scan::end);
    case 2: return scanOnly(pc::scan::insert);
    case 3: return scanOnly(pc::scan::del);
    case 5: return scanOnly(scanPageUp);
    case 6: return scanOnly(scanPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return scanOnly(static_cast<std::uint8_t>(scanF1 + (number - 11)));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return scanOnly(static_cast<std::uint8_t>(scanF1 + 5 + (number - 17)));
    case 23:
    case 24: return scanOnly(static_cast<std::uint8_t>(scanF11 + (number - 23)));
    default: return pressWithoutKeystroke();
  }
}

// ESC [ parameters intermediates final. `pending` starts with ESC [.
std::optional<Decoded> decodeCsi(std::string_view pending, bool final) {
  std::size_t i = 2;
  while (i < pending.size()) {
    const auto byte = static_cast<std::uint8_t>(pending[i]);
    if (byte >= 0x40 && byte <= 0x7E) break;
    if (byte < 0x20 || byte > 0x3F) {
      // Broken off: what came so far is one unknown key, the rest is read anew.
      return Decoded{i, pressWithoutKeystroke()};
    }
    ++i;
  }
  if (i >= pending.size()) {
    if (pending.size() > longestControlSequence) return Decoded{pending.size(), pressWithoutKeystroke()};
    if (!final) return std::nullopt;
    return Decoded{pending.size(), pressWithoutKeystroke()};
  }
  const std::size_t length = i + 1;
  const char last = pending[i];
  const std::string_view parameters = pending.substr(2, i - 2);
  const bool privateMarker = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
  // Replies to queries (device attributes, graphics geometry, modes, status, window sizes),
  // and focus reports: nothing the user typed.
  if (privateMarker && (last == 'c' || last == 'S' || last == 'y' || last == 'n')) {
    return Decoded{length, std::nullopt};
  }
  if (!privateMarker && last == 't') return Decoded{length, std::nullopt};
  if (parameters.empty() && (last == 'I' || last == 'O')) return Decoded{length, std::nullopt};
  if (privateMarker) return Decoded{length, pressWithoutKeystroke()};
  if (last == '~' && parameters == "200") return Decoded{length, std::nullopt, true};
  if (last == '~') {
    int number = 0;
    for (const char c : parameters) {
      if (c == ';') break;  // modifiers follow; the key is the same
      if (c < '0' || c > '9') return Decoded{length, pressWithoutKeystroke()};
      number = number * 10 + (c - '0');
      if (number > 1000) return Decoded{length, pressWithoutKeystroke()};
    }
    return Decoded{length, tildeKey(number)};
  }
  // Cursor keys, also with modifiers (ESC [ 1 ; 5 C).
  if (const std::optional<TerminalKey> key = cursorKey(last)) return Decoded{length, key};
  return Decoded{length, pressWithoutKeystroke()};
}

// ESC _ ... ESC \ and ESC P ... ESC \: a terminal's reply to a graphics or other query.
std::optional<Decoded> decodeTerminalString(std::string_view pending, bool final) {
  const std::size_t end = pending.find("\x1b\\", 2);
  if (end != std::string_view::npos) return Decoded{end + 2, std::nullopt};
  if (pending.size() > longestTerminalString || final) return Decoded{pending.size(), std::nullopt};
  return std::nullopt;
}

std::optional<Decoded> decodeEscape(std::string_view pending, bool final) {
  const TerminalKey escape = pressOf(pc::escapeKey);
  if (pending.size() < 2) return final ? std::optional(Decoded{1, escape}) : std::nullopt;
  const char second = pending[1];
  switch (second) {
    case '[': return decodeCsi(pending, final);
    case 'O':
      if (pending.size() < 3) {
        return final ? std::optional(Decoded{2, scanOnly(letterScans['o' - 'a'])}) : std::nullopt;
      }
      return Decoded{3, cursorKey(pending[2]).value_or(pressWithoutKeystroke())};
    case '_':
    case 'P': return decodeTerminalString(pending, final);
    case escapeByte: return Decoded{1, escape};
    default: break;
  }
  const auto byte = static_cast<std::uint8_t>(second);
  if (byte >= 0x80) return Decoded{1, escape};
  // Alt with a key: the PC gives the key's scan code and no character.
  if (second >= 'a' && second <= 'z') return Decoded{2, scanOnly(letterScans[second - 'a'])};
  if (second >= 'A' && second <= 'Z') return Decoded{2, scanOnly(letterScans[second - 'A'])};
  return Decoded{2, pressWithoutKeystroke()};
}

std::size_t utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::optional<Decoded> decodeCharacter(std::string_view pending, bool final) {
  const std::size_t length = utf8Length(static_cast<std::uint8_t>(pending[0]));
  if (length == 1) return Decoded{1, pressWithoutKeystroke()};
  bool broken = false;
  for (std::size_t i = 1; i < pending.size() && i < length; ++i) {
    if ((static_cast<std::uint8_t>(pending[i]) & 0xC0) != 0x80) broken = true;
  }
  if (pending.size() < length && !broken && !final) return std::nullopt;
  std::string_view rest = pending;
  const std::optional<char32_t> character = pc::decodeUtf8(rest);
  const std::size_t used = pending.size() - rest.size();
  if (!character) return Decoded{used == 0 ? 1 : used, pressWithoutKeystroke()};
  if (const std::optional<std::uint8_t> code = pc::unicodeToCp437(*character)) {
    return Decoded{used, pressOf(pc::Keystroke{*code, 0})};
  }
  return Decoded{used, TerminalKey{std::nullopt, true}};
}

std::optional<Decoded> decodeOne(std::string_view pending, bool final) {
  const auto byte = static_cast<std::uint8_t>(pending.front());
  switch (byte) {
    case '\r':
    case '\n': return Decoded{1, pressOf(pc::enterKey)};
    case '\t': return Decoded{1, pressOf(pc::tabKey)};
    case 0x08:
    case 0x7F: return Decoded{1, pressOf(pc::backspaceKey)};
    case 0x03: return Decoded{1, pressOf(pc::ctrlC)};
    case 0x1B: return decodeEscape(pending, final);
    default: break;
  }
  if (byte >= 0x20 && byte < 0x7F) return Decoded{1, pressOf(pc::Keystroke{byte, 0})};
  if (byte >= 0x80) return decodeCharacter(pending, final);
  // Ctrl with a letter: its control code and the letter's scan code, as the BIOS gives them.
  if (byte >= 0x01 && byte <= 0x1A) {
    return Decoded{1, pressOf(pc::Keystroke{byte, letterScans[byte - 1]})};
  }
  return Decoded{1, pressWithoutKeystroke()};
}

}  // namespace

std::vector<TerminalKey> TerminalKeyParser::feed(std::string_view bytes) {
  tail_.append(bytes);
  return decode(false);
}

std::vector<TerminalKey> TerminalKeyParser::flush() { return decode(true); }

void TerminalKeyParser::keepPasted(std::string_view text) {
  paste_.append(text.substr(0, std::min(text.size(), longestPaste - paste_.size())));
}

std::vector<TerminalKey> TerminalKeyParser::decode(bool final) {
  std::vector<TerminalKey> keys;
  std::size_t at = 0;
  while (at < tail_.size()) {
    const std::string_view rest = std::string_view(tail_).substr(at);
    if (pasting_) {
      const std::size_t end = rest.find(pasteEnd);
      if (end == std::string_view::npos) {
        // Waits for the end marker however long it takes: a paste never ends in an Enter.
        const std::size_t kept = partialPasteEnd(rest);
        keepPasted(rest.substr(0, rest.size() - kept));
        at = tail_.size() - kept;
        break;
      }
      keepPasted(rest.substr(0, end));
      at += end + pasteEnd.size();
      pasting_ = false;
      for (const PastedKey& key : pastedKeys(paste_))
        keys.push_back(TerminalKey{key.keystroke, key.refused()});
      paste_.clear();
      continue;
    }
    const std::optional<Decoded> decoded = decodeOne(rest, final);
    if (!decoded) break;
    if (decoded->key) keys.push_back(*decoded->key);
    if (decoded->pasteBegins) pasting_ = true;
    at += decoded->length;
  }
  tail_.erase(0, at);
  return keys;
}

}  // namespace hosts
