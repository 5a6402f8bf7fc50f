#include "hosts/common/capture.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/common/text_screen_image.h"

namespace hosts {
namespace {

// Written beside the target and renamed, so that a reader never sees half a file.
std::filesystem::path temporaryFor(const std::filesystem::path& target) {
  std::filesystem::path temporary = target;
  temporary += ".part";
  return temporary;
}

bool commit(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

// A hard link cannot replace anything: the target is either made whole or left alone.
PngWrite commitNew(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  const int linked = link(temporary.c_str(), target.c_str());
  const int linkError = errno;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  if (linked == 0) return PngWrite::written;
  return linkError == EEXIST ? PngWrite::targetExists : PngWrite::failed;
}

// Every screen the PC shows is palette indices: a PNG holds them with their colours.
struct PngPixels {
  int width = 0;
  int height = 0;
  int bitDepth = 8;                     // 8: one index a byte; 1: eight a byte, leftmost high
  const std::uint8_t* bytes = nullptr;  // row by row, no padding
  std::vector<png_color> colours;       // what each index shows
};

// Captures are written at every key wait, so they are made for speed: no filtering and
// run-length compression, which is quicker than deflate's fastest level and, for screens of
// few colours and long runs, smaller.
bool encodePng(std::FILE* file, const PngPixels& pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
               pixels.bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, pixels.colours.data(), static_cast<int>(pixels.colours.size()));
  png_write_info(png, info);
  const std::size_t rowBytes =
      (static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.bitDepth) + 7) / 8;
  for (int y = 0; y < pixels.height; ++y) {
    png_write_row(png, pixels.bytes + static_cast<std::size_t>(y) * rowBytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

png_color colourOf(const pc::Palette& palette, std::uint8_t index) {
  const pc::Rgb c = palette[index];
  return {c.r, c.g, c.b};
}

PngWrite writePng(const std::filesystem::path& target, const PngPixels& pixels, bool replaceExisting) {
  if (!replaceExisting && std::filesystem::exists(target)) return PngWrite::targetExists;
  const std::filesystem::path temporary = temporaryFor(target);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file != nullptr && encodePng(file, pixels);
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return PngWrite::failed;
  }
  if (!replaceExisting) return commitNew(temporary, target);
  return commit(temporary, target) ? PngWrite::written : PngWrite::failed;
}

bool writeText(const std::filesystem::path& target, const std::string& text) {
  const std::filesystem::path temporary = temporaryFor(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  return commit(temporary, target);
}

std::string numbered(int number, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%03d.%s", number, extension);
  return name;
}

}  // namespace

PngWrite writeDisplayPng(const pc::Machine& machine, const std::filesystem::path& target,
                         bool replaceExisting) {
  switch (machine.mode()) {
    case pc::VideoMode::startupText: return PngWrite::failed;
    case pc::VideoMode::mode13h: {
      PngPixels pixels{pc::Machine::mode13hWidth, pc::Machine::mode13hHeight, 8, machine.screen(), {}};
      for (int i = 0; i < 256; ++i)
        pixels.colours.push_back(colourOf(machine.palette(), static_cast<std::uint8_t>(i)));
      return writePng(target, pixels, replaceExisting);
    }
    case pc::VideoMode::console:
    case pc::VideoMode::text3: break;
  }
  // Text screens are two colours: the PNG holds the paper as index 0 and the ink as 1.
  const TextScreenBits image = renderTextScreenBits(machine.text());
  const PngPixels pixels{image.width,
                         image.height,
                         1,
                         image.rows.data(),
                         {colourOf(machine.palette(), TextScreenImage::paper),
                          colourOf(machine.palette(), TextScreenImage::ink)}};
  return writePng(target, pixels, replaceExisting);
}

Capture::Capture(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ignored;
  std::filesystem::create_directories(dir_, ignored);
}

void Capture::snapshot(const pc::Machine& machine) {
  const pc::VideoMode mode = machine.mode();
  if (mode == pc::VideoMode::startupText) return;

  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  const std::filesystem::path png = dir_ / numbered(next_, "png");
  bool ok = writeDisplayPng(machine, png, true) == PngWrite::written;
  if (ok && mode != pc::VideoMode::mode13h)
    ok = writeText(dir_ / numbered(next_, "txt"), textScreenRows(machine.text()));
  if (!ok) {
    // A capture is a by-product: losing one must not end the user's run.
    std::fprintf(stderr, "mosaiko: cannot write capture %s\n", png.c_str());
    return;
  }
  ++next_;
}

}  // namespace hosts
