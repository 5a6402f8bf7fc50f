#include "hosts/common/startup_text.h"

#include "pc/cp437.h"

namespace hosts {

std::string startupTextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    switch (c) {
      case '\a':
      case '\b':
      case '\t':
      case '\n':
      case '\r': out += c; break;
      case '\0':
        out += ' ';  // the PC shows code 0 as a blank cell
        break;
      default: pc::appendUtf8(out, pc::cp437ToUnicode(static_cast<std::uint8_t>(c))); break;
    }
  }
  return out;
}

}  // namespace hosts
