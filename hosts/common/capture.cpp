#include "hosts/common/capture.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

constexpr int mode13hWidth = 320;
constexpr int mode13hHeight = 200;

std::vector<std::uint8_t> mode13hImage(const pc::Machine& machine) {
  const pc::Palette& palette = machine.palette();
  const std::uint8_t* screen = machine.screen();
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(mode13hWidth * mode13hHeight * 3));
  for (int i = 0; i < mode13hWidth * mode13hHeight; ++i) {
    const pc::Rgb colour = palette[screen[i]];
    rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
  }
  return rgb;
}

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

bool writePng(const std::filesystem::path& target, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::filesystem::path temporary = temporaryFor(target);
  const int ok = png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return commit(temporary, target);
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
  bool ok = false;
  if (mode == pc::VideoMode::mode13h) {
    ok = writePng(png, mode13hWidth, mode13hHeight, mode13hImage(machine));
  } else {
    const pc::TextGrid& grid = machine.text();
    const TextScreenImage image = renderTextScreen(grid, machine.palette());
    ok = writePng(png, image.width, image.height, image.rgb) &&
         writeText(dir_ / numbered(next_, "txt"), gridText(grid));
  }
  if (!ok) {
    // A capture is a by-product: losing one must not end the user's run.
    std::fprintf(stderr, "mosaiko: cannot write capture %s\n", png.c_str());
    return;
  }
  ++next_;
}

}  // namespace hosts
