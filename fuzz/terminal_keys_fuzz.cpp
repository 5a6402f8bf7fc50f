// The terminal key parser on arbitrary bytes, in reads of arbitrary lengths with timeouts
// between some of them. It must keep a bounded amount between reads, and whatever came
// before, it must not stick: once a paste's end marker and a timeout have passed, a typed
// key is that key again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/terminal/key_parser.h"

namespace {

// The longest a terminal string (4096) or a paste's text (4096) is kept.
constexpr std::size_t mostHeld = 8192;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal_keys_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  hosts::TerminalKeyParser parser;
  while (input.remaining_bytes() > 0) {
    const bool timeout = input.ConsumeBool();
    const std::string read = input.ConsumeRandomLengthString(512);
    (void)parser.feed(read);
    if (timeout) (void)parser.flush();
    require(parser.heldBytes() <= mostHeld, "the parser holds more than it may");
  }
  (void)parser.feed("\x1b[201~");
  (void)parser.flush();
  const std::vector<hosts::TerminalKey> keys = parser.feed("x");
  require(keys.size() == 1 && keys[0] == hosts::TerminalKey{pc::Keystroke{'x', 0}, false},
          "a typed key after the input is not that key: the parser sticks");
  require(!parser.pending(), "the parser still waits after a complete key");
  return 0;
}
