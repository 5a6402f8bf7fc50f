// What a terminal sends at the start: replies to the start-up query (DA1, XTSMGRAPHICS,
// kitty's graphics answer, the text area and cell sizes) with arbitrary numbers, among
// keys typed meanwhile. The reader of the replies must find exactly the values sent and
// leave exactly the keys' bytes; the key parser, fed the same bytes in arbitrary reads,
// must make exactly the typed keys and no key out of a reply. Arbitrary bytes after them
// must leave the reader's sizes in range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hosts/terminal/key_parser.h"
#include "hosts/terminal/startup_query.h"

namespace {

using hosts::PixelSize;
using hosts::StartupReplies;
using hosts::TerminalKey;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal_replies_fuzz: %s\n", what);
  std::abort();
}

TerminalKey typed(std::uint8_t character, std::uint8_t scan = 0) {
  return TerminalKey{pc::Keystroke{character, scan}, false};
}

struct TypedKey {
  const char* bytes;
  std::vector<TerminalKey> keys;
};

// Keys that a terminal sends whole, so that no timeout splits them.
const std::vector<TypedKey>& typedKeys() {
  static const std::vector<TypedKey> table = {
      {"a", {typed('a')}},
      {"\r", {TerminalKey{pc::enterKey, false}}},
      {"\x1b[A", {typed(0, pc::scan::up)}},
      {"\x1b[3~", {typed(0, pc::scan::del)}},
      {"\x1b[1;5D", {typed(0, pc::scan::left)}},
      {"\xc3\xa9", {typed(130)}},
      {"\x03", {TerminalKey{pc::ctrlC, false}}},
      {"\x1b[200~x;4t\x1b[201~", {typed('x'), typed(';'), typed('4'), typed('t')}},
      {"\xe2\x82\xac", {TerminalKey{std::nullopt, true}}},
  };
  return table;
}

std::optional<PixelSize> sizeOf(int width, int height) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
  return PixelSize{width, height};
}

bool inRange(const std::optional<PixelSize>& size) {
  return !size || (size->width > 0 && size->height > 0 && size->width <= 65535 && size->height <= 65535);
}

// Appends one reply and notes what it says in `expected`.
void appendReply(FuzzedDataProvider& input, std::string& stream, StartupReplies& expected) {
  const auto number = [&](int most) { return input.ConsumeIntegralInRange<int>(0, most); };
  switch (input.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {
      stream += "\x1b[?";
      const int count = number(8);
      for (int i = 0; i < count; ++i) {
        const int attribute = number(99);
        if (attribute == 4) expected.sixel = true;
        stream += (i > 0 ? ";" : "") + std::to_string(attribute);
      }
      stream += 'c';
      expected.deviceAttributes = true;
      break;
    }
    case 1: {
      const int status = input.ConsumeBool() ? 0 : number(3);
      const int width = number(70000);
      const int height = number(70000);
      stream += "\x1b[?2;" + std::to_string(status) + ";" + std::to_string(width) + ";" +
                std::to_string(height) + "S";
      if (status == 0) expected.sixelLimit = sizeOf(width, height);
      break;
    }
    case 2: {
      const int id = input.ConsumeBool() ? 31 : number(99);
      const bool ok = input.ConsumeBool();
      stream += "\x1b_Gi=" + std::to_string(id) + (ok ? ";OK" : ";ENOENT:no such image") + "\x1b\\";
      if (id == 31 && ok) expected.kittyGraphics = true;
      break;
    }
    default: {
      const bool cell = input.ConsumeBool();
      const int height = number(70000);
      const int width = number(70000);
      stream += "\x1b[" + std::string(cell ? "6" : "4") + ";" + std::to_string(height) + ";" +
                std::to_string(width) + "t";
      (cell ? expected.cell : expected.textArea) = sizeOf(width, height);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string stream;
  std::string keyBytes;
  std::vector<TerminalKey> keys;
  StartupReplies expected;
  const int items = input.ConsumeIntegralInRange<int>(0, 24);
  for (int i = 0; i < items; ++i) {
    if (input.ConsumeBool()) {
      const TypedKey& key = typedKeys()[input.ConsumeIntegralInRange<std::size_t>(0, typedKeys().size() - 1)];
      stream += key.bytes;
      keyBytes += key.bytes;
      keys.insert(keys.end(), key.keys.begin(), key.keys.end());
    } else {
      appendReply(input, stream, expected);
    }
  }

  std::string left = stream;
  StartupReplies read;
  hosts::takeStartupReplies(left, read);
  require(read == expected, "the replies were read wrong");
  require(left == keyBytes, "the reader took or left the wrong bytes");

  hosts::TerminalKeyParser parser;
  std::vector<TerminalKey> parsed;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    for (const TerminalKey& key : parser.feed(stream.substr(at, length))) parsed.push_back(key);
    at += length;
  }
  for (const TerminalKey& key : parser.flush()) parsed.push_back(key);
  require(parsed == keys, "the parser made keys that were not typed, or lost some");

  std::string garbage = input.ConsumeRemainingBytesAsString();
  StartupReplies anything;
  const std::size_t before = garbage.size();
  hosts::takeStartupReplies(garbage, anything);
  require(garbage.size() <= before, "the reader added bytes");
  require(inRange(anything.sixelLimit) && inRange(anything.textArea) && inRange(anything.cell),
          "a size out of range");
  return 0;
}
