#include "hosts/terminal/key_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "hosts/common/dropped_file.h"
#include "hosts/common/pasted_text.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

constexpr char escapeByte = '\x1b';
// A sequence longer than this is garbage, not a key still arriving.
constexpr std::size_t longestControlSequence = 64;
// Only the first line of a paste types anything, and a reply holds 255 codes; past this
// much the rest of a paste is dropped unread, so that memory stays bounded.
constexpr std::size_t longestPaste = 4096;
constexpr std::string_view pasteEnd = "\x1b[201~";

using TerminalString = TerminalKeyParser::TerminalString;

struct Decoded {
  std::size_t length = 0;
  std::optional<TerminalKey> key;                      // nothing: bytes that are not a key (a terminal reply)
  bool pasteBegins = false;                            // ESC [ 200 ~: what follows is pasted text
  TerminalString stringBegins = TerminalString::none;  // what follows is a terminal string
};

constexpr char bell = '\x07';
constexpr char cancel = '\x18';
constexpr char substitute = '\x1a';
constexpr char eightBitStringTerminator = '\x9c';

// Where the terminal string at the start of `text` ends, and how. Besides its terminators (ST,
// also as 0x9C after an 8-bit introducer, or BEL), CAN and SUB cancel it, and an ESC that
// does not begin ST cuts it off, as a terminal's own parser does.
struct StringEnd {
  std::size_t at = std::string_view::npos;  // npos: not in `text` yet
  std::size_t length = 0;                   // the end's own bytes; 0 where they begin what follows
};

StringEnd findStringEnd(std::string_view text, bool eightBit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == bell || byte == cancel || byte == substitute ||
        (eightBit && byte == eightBitStringTerminator)) {
      return StringEnd{i, 1};
    }
    if (byte != escapeByte) continue;
    if (i + 1 == text.size()) return StringEnd{};  // perhaps the first half of ST
    return StringEnd{i, text[i + 1] == '\\' ? std::size_t{2} : std::size_t{0}};
  }
  return StringEnd{};
}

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

// The key that ESC and a second byte make when they come alone: Alt with that key, which
// the PC gives as the key's scan code and no character.
TerminalKey altKey(char second) {
  if (second >= 'a' && second <= 'z') return scanOnly(letterScans[second - 'a']);
  if (second >= 'A' && second <= 'Z') return scanOnly(letterScans[second - 'A']);
  return pressWithoutKeystroke();
}

// What opens a device control string (P), start of string (X), operating system command
// (]), privacy message (^) or application program command (_): the terminal's replies.
bool opensTerminalString(char second) {
  return second == 'P' || second == 'X' || second == ']' || second == '^' || second == '_';
}

std::optional<Decoded> decodeEscape(std::string_view pending, bool final) {
  const TerminalKey escape = pressOf(pc::escapeKey);
  if (pending.size() < 2) return final ? std::optional(Decoded{1, escape}) : std::nullopt;
  const char second = pending[1];
  if (opensTerminalString(second)) {
    // Alt with the same key sends the same two bytes, but alone: a reply comes whole.
    if (pending.size() > 2) return Decoded{2, std::nullopt, false, TerminalString::sevenBit};
    return final ? std::optional(Decoded{2, altKey(second)}) : std::nullopt;
  }
  switch (second) {
    case '[': return decodeCsi(pending, final);
    case 'O':
      if (pending.size() < 3) {
        return final ? std::optional(Decoded{2, scanOnly(letterScans['o' - 'a'])}) : std::nullopt;
      }
      return Decoded{3, cursorKey(pending[2]).value_or(pressWithoutKeystroke())};
    case escapeByte: return Decoded{1, escape};
    default: break;
  }
  if (static_cast<std::uint8_t>(second) >= 0x80) return Decoded{1, escape};
  return Decoded{2, altKey(second)};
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
  // The 8-bit forms of the string introducers, never part of a UTF-8 character here.
  if (byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F) {
    return Decoded{1, std::nullopt, false, TerminalString::eightBit};
  }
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
      // A file dropped on the terminal pastes as its name, quoted as a shell would read it:
      // typed as a drop on the window types it (its alias where it cannot be typed).
      std::error_code ignored;
      if (const auto name = pastedFileReply(paste_, std::filesystem::current_path(ignored), longestPaste)) {
        for (const char code : *name)
          keys.push_back(TerminalKey{pc::Keystroke{static_cast<std::uint8_t>(code), 0}});
      } else {
        for (const PastedKey& key : pastedKeys(paste_))
          keys.push_back(TerminalKey{key.keystroke, key.refused()});
      }
      paste_.clear();
      continue;
    }
    if (string_ != TerminalString::none) {
      // Its text is dropped as it comes; only an ESC that may begin ST is kept.
      const StringEnd end = findStringEnd(rest, string_ == TerminalString::eightBit);
      if (end.at == std::string_view::npos) {
        at = tail_.size() - (rest.back() == escapeByte ? 1 : 0);
        break;
      }
      at += end.at + end.length;
      string_ = TerminalString::none;
      continue;
    }
    const std::optional<Decoded> decoded = decodeOne(rest, final);
    if (!decoded) break;
    if (decoded->key) keys.push_back(*decoded->key);
    if (decoded->pasteBegins) pasting_ = true;
    string_ = decoded->stringBegins;
    at += decoded->length;
  }
  tail_.erase(0, at);
  return keys;
}

}  // namespace hosts
