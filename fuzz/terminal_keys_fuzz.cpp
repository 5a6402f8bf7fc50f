// The terminal key parser on arbitrary bytes, in reads of arbitrary lengths with timeouts
// between some of them. It must keep a bounded amount between reads, and whatever came
// before, it must not stick: once a paste's end marker and a timeout have passed, a typed
// key is that key again. A terminal string (OSC, DCS, APC, PM, SOS, in its 7-bit or 8-bit
// form, ended by ST or BEL) sent then, in reads of any length, gives no key at all. Of any
// read, what is left for the shell holds no control character but Enter and Tab.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/key_parser.h"
#include "hosts/terminal/shell_keys.h"

namespace {

// A paste's text (4096) and the tail of an unfinished sequence; a string's text is not kept.
constexpr std::size_t mostHeld = 8192;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal_keys_fuzz: %s\n", what);
  std::abort();
}

// Nothing pending and inside nothing, whatever came before.
void settle(hosts::TerminalKeyParser& parser) {
  (void)parser.feed("\x1b[201~");
  (void)parser.flush();
}

// A string's text: any bytes but those that end or cut it off (BEL, CAN, SUB, ESC, and ST
// in 8-bit form where the string opened in it).
std::string stringText(FuzzedDataProvider& input, bool eightBit) {
  std::string text = input.ConsumeRandomLengthString(256);
  std::erase_if(text, [&](char c) {
    return c == '\x07' || c == '\x18' || c == '\x1a' || c == '\x1b' || (eightBit && c == '\x9c');
  });
  return text;
}

void requireNoKeysFromAString(FuzzedDataProvider& input, hosts::TerminalKeyParser& parser) {
  constexpr std::array<std::string_view, 5> sevenBit = {"\x1bP", "\x1bX", "\x1b]", "\x1b^", "\x1b_"};
  constexpr std::array<std::string_view, 5> eightBit = {"\x90", "\x98", "\x9d", "\x9e", "\x9f"};
  const bool c1 = input.ConsumeBool();
  const std::size_t which = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  std::string bytes(c1 ? eightBit[which] : sevenBit[which]);
  bytes += stringText(input, c1);
  switch (input.ConsumeIntegralInRange(0, c1 ? 2 : 1)) {
    case 0: bytes += "\x1b\\"; break;
    case 1: bytes += '\x07'; break;
    default: bytes += '\x9c'; break;
  }
  settle(parser);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, bytes.size() - at);
    require(parser.feed(std::string_view(bytes).substr(at, length)).empty(),
            "bytes of a terminal string came out as a key");
    at += length;
  }
  const std::vector<hosts::TerminalKey> keys = parser.feed("x");
  require(keys.size() == 1 && keys[0] == hosts::TerminalKey{pc::Keystroke{'x', 0}, false},
          "a typed key after a terminal string is not that key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  hosts::TerminalKeyParser parser;
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeIntegralInRange(0, 7) == 0) requireNoKeysFromAString(input, parser);
    const bool timeout = input.ConsumeBool();
    const std::string read = input.ConsumeRandomLengthString(512);
    (void)parser.feed(read);
    if (timeout) (void)parser.flush();
    require(parser.heldBytes() <= mostHeld, "the parser holds more than it may");
    for (const char c : hosts::keysForTheShell(read)) {
      const auto byte = static_cast<unsigned char>(c);
      require((byte >= 0x20 && byte != 0x7F) || c == '\r' || c == '\n' || c == '\t',
              "a control character is left for the shell");
    }
  }
  settle(parser);
  const std::vector<hosts::TerminalKey> keys = parser.feed("x");
  require(keys.size() == 1 && keys[0] == hosts::TerminalKey{pc::Keystroke{'x', 0}, false},
          "a typed key after the input is not that key: the parser sticks");
  require(!parser.pending(), "the parser still waits after a complete key");
  return 0;
}
