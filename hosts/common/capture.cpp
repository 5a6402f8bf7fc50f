#include "hosts/common/capture.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

// The rows as a reader sees them: code 0 shows as a blank, as on the PC.
std::string gridText(const pc::TextGrid& grid) {
  std::string text;
  for (int r = 0; r < grid.rows(); ++r) {
    std::string row(grid.row(r));
    for (char& c : row) {
      if (c == '\0') c = ' ';
    }
    row.erase(row.find_last_not_of(' ') + 1);
    text += pc::cp437ToUtf8(row);
    text += '\n';
  }
  return text;
}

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

// Every screen the PC shows is palette indices: a PNG holds them with the palette.
struct PngPixels {
  int width = 0;
  int height = 0;
  const std::uint8_t* bytes = nullptr;  // row by row, one index a pixel
  const pc::Palette* palette = nullptr;
};

// Captures are written at every key wait, so they are made for speed: no filtering and the
// fastest compression, which for screens of few colours costs little in size.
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
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_color colours[256];
  for (std::size_t i = 0; i < 256; ++i) {
    const pc::Rgb c = (*pixels.palette)[i];
    colours[i] = {c.r, c.g, c.b};
  }
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  const auto rowBytes = static_cast<std::size_t>(pixels.width);
  for (int y = 0; y < pixels.height; ++y) {
    png_write_row(png, pixels.bytes + static_cast<std::size_t>(y) * rowBytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
    case pc::VideoMode::mode13h:
      return writePng(
          target,
          {pc::Machine::mode13hWidth, pc::Machine::mode13hHeight, machine.screen(), &machine.palette()},
          replaceExisting);
    case pc::VideoMode::console:
    case pc::VideoMode::text3: break;
  }
  const TextScreenImage image = renderTextScreen(machine.text());
  return writePng(target, {image.width, image.height, image.pixels.data(), &machine.palette()},
                  replaceExisting);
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
    ok = writeText(dir_ / numbered(next_, "txt"), gridText(machine.text()));
  if (!ok) {
    // A capture is a by-product: losing one must not end the user's run.
    std::fprintf(stderr, "mosaiko: cannot write capture %s\n", png.c_str());
    return;
  }
  ++next_;
}

}  // namespace hosts
