/*
 * Quotes a word for a shell: it's becomes 'it'\''s', empty text becomes ''.
 */
#include "support/shell_quoted.h"

namespace support {

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace support
