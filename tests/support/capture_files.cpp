/*
 * Reads back a capture directory: its sorted file names, whole files as bytes, and PNG pixels
 * through libpng's simplified API. Both PNG readers share one decoder and differ only in the
 * format they ask for, which fixes the bytes per pixel.
 */
#include "support/capture_files.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace support {

std::vector<std::string> captureFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a missing directory gives an end iterator instead of an exception, so the
  // list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Stream buffer iterators keep whitespace, and an empty file gives an empty string, not nullopt.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
};

std::optional<DecodedPng> decodePng(const std::filesystem::path& file, std::uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: 320x200 takes 192000 bytes
  // as RGB and 256000 as RGBA.
  image.format = format;
  DecodedPng result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.bytes.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, result.bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return std::nullopt;
  return result;
}

}  // namespace

std::optional<RgbImage> readPng(const std::filesystem::path& file) {
  std::optional<DecodedPng> png = decodePng(file, PNG_FORMAT_RGB);
  if (!png) return std::nullopt;
  return RgbImage{png->width, png->height, std::move(png->bytes)};
}

std::optional<RgbaImage> readRgbaPng(const std::filesystem::path& file) {
  std::optional<DecodedPng> png = decodePng(file, PNG_FORMAT_RGBA);
  if (!png) return std::nullopt;
  return RgbaImage{png->width, png->height, std::move(png->bytes)};
}

}  // namespace support
