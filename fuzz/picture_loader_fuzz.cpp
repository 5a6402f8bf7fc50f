// The picture loader on arbitrary file contents: the two-tone picture must be exactly what
// the fixed byte ranges of the file give, whatever the file holds, and the file must stay as
// it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/reset.h"
#include "pc/machine.h"
#include "program/flow.h"
#include "program/picture.h"
#include "program/state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "picture_loader_fuzz: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

// Loading never waits for a key; a wait would end the run rather than hang.
support::ScriptedHost host;

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) fail("cannot write the scratch file");
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) fail("the picture file is gone after loading");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in && !bytes.empty()) fail("cannot read the picture file back");
  return bytes;
}

constexpr int width = pc::Machine::mode13hWidth;
constexpr int height = pc::Machine::mode13hHeight;

// The picture as the file's bytes give it, worked out here from the byte ranges alone:
// 256 palette entries of blue, green, red, reserved from offset 54, each colour component
// cut to 6 bits, ink when they add up to 93 or more; then 200 rows of 320 palette indices
// from offset 1,078, the first row at the bottom. Bytes past the end read as 0.
struct Reference {
  std::uint8_t inkOf[256];
  std::vector<std::uint8_t> pixels;  // row-major, top row first
};

Reference decode(const std::uint8_t* data, std::size_t size) {
  auto byteAt = [&](std::size_t offset) -> unsigned { return offset < size ? data[offset] : 0U; };
  Reference ref{};
  for (std::size_t i = 0; i < 256; ++i) {
    const std::size_t entry = 54 + 4 * i;
    const unsigned sum = byteAt(entry) / 4 + byteAt(entry + 1) / 4 + byteAt(entry + 2) / 4;
    ref.inkOf[i] = sum >= 93 ? 15 : 0;
  }
  ref.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::size_t fileRow = 1078 + static_cast<std::size_t>(height - 1 - y) * width;
    for (int x = 0; x < width; ++x) {
      ref.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
          ref.inkOf[byteAt(fileRow + static_cast<std::size_t>(x))];
    }
  }
  return ref;
}

void startRun(const std::string& fileName) {
  host = support::ScriptedHost{};
  pc::machine().attach(&host);
  gfx::resetPcAndKit();
  program::resetState();
  // As after the dialogue: the console was set up, so the end step prints on the start-up
  // display.
  program::state().consoleSet = true;
  if (gfxInit(3, 0, 0) != 0) fail("the kit does not start");
  gfxInitVga();
  program::state().fileName = fileName;
}

void checkLoaded(const Reference& ref) {
  const program::State& s = program::state();
  require(gfxIsInitialised(), "the kit was closed although the picture loaded");
  require(host.startupText.empty(), "loading printed something");
  require(s.pictureFile.isOpen(), "the picture file is not kept open after loading");
  for (int i = 0; i < 256; ++i) {
    const int ink = s.inkOf[static_cast<std::size_t>(i)];
    require(ink == 0 || ink == 15, "an inkOf entry is neither 0 nor 15");
    require(ink == ref.inkOf[i], "an inkOf entry differs from the palette's reading");
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int pixel = gfxPoint(program::pictureLayer, x, y);
      require(pixel == 0 || pixel == 15, "a picture pixel is neither 0 nor 15");
      require(pixel == ref.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)],
              "a picture pixel differs from the file's reading");
    }
  }
  // The bytes behind the image stay as the kit cleared them.
  for (int offset = gfxImageBytes; offset < gfxLayerBytes; ++offset) {
    require(gfxPoint(program::pictureLayer, offset, 0) == 0,
            "loading wrote behind the picture layer's image");
  }
  // Loading draws nothing on the screen.
  const std::uint8_t* screen = pc::machine().screen();
  for (int offset = 0; offset < gfxImageBytes; ++offset) {
    require(screen[offset] == 0, "loading drew on the screen layer");
  }
}

void checkRefused() {
  require(!gfxIsInitialised(), "the kit is still started after a refused picture file");
  require(host.startupText == "File does not exist\n",
          "a refused picture file did not end with \"File does not exist\"");
  require(pc::machine().mode() == pc::VideoMode::startupText, "the display is not back in the start-up mode");
  require(!program::state().pictureFile.isOpen(), "the refused picture file stays open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file for the whole session.
  static const support::TempDir scratch;
  static const std::string path = (scratch / "picture.bmp").string();
  writeFile(path, data, size);
  startRun(path);

  bool ended = false;
  try {
    program::loadPicture();
  } catch (const program::EndOfRun&) { ended = true; } catch (const pc::PowerOff&) {
    fail("loading waited for input");
  }
  require(host.inputWaits == 0, "loading waited for input");

  if (size < 2) {
    require(ended, "a file of fewer than 2 bytes was loaded");
    checkRefused();
  } else {
    require(!ended, "a file of 2 bytes or more ended the run");
    checkLoaded(decode(data, size));
  }

  const std::vector<std::uint8_t> after = readFile(path);
  require(after.size() == size && std::equal(after.begin(), after.end(), data),
          "loading changed the picture file");

  gfxClose();
  program::resetState();
  return 0;
}
