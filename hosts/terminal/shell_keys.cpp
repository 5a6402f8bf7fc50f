#include "hosts/terminal/shell_keys.h"

#include "hosts/terminal/key_parser.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

// A key's bytes put a character at a prompt: one printable ASCII byte, a line end or a tab,
// or one whole UTF-8 character outside the control ranges.
bool typesACharacter(std::string_view bytes) {
  if (bytes.size() == 1) {
    const auto byte = static_cast<unsigned char>(bytes.front());
    return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == '\t';
  }
  std::string_view rest = bytes;
  const std::optional<char32_t> character = pc::decodeUtf8(rest);
  return character && rest.empty() && *character >= 0xA0;
}

}  // namespace

// The key parser tells where each key's bytes end: fed one byte at a time, it is idle again
// right after the last byte of a key, a reply or a paste.
std::string keysForTheShell(std::string_view queued) {
  std::string kept;
  TerminalKeyParser parser;
  std::size_t keyStart = 0;
  for (std::size_t i = 0; i < queued.size(); ++i) {
    (void)parser.feed(queued.substr(i, 1));
    if (!parser.idle()) continue;
    const std::string_view key = queued.substr(keyStart, i + 1 - keyStart);
    if (typesACharacter(key)) kept += key;
    keyStart = i + 1;
  }
  // A tail that nothing completes is an escape or half a character: dropped either way.
  return kept;
}

}  // namespace hosts
