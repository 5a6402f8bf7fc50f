/*
 * Tells the format from the first bytes and passes the file, rewound, to that format's reader.
 * Opening by path only adds ownership of the file to this. What matches no format gets an error
 * worded for its case: empty, SVG or unknown.
 */
#include "convert/picture_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace convert {
namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Checking `got` keeps the zeros that pad a short file out of the match: WEBP at offset 8 needs 12
// bytes read.
bool startsWith(const std::array<unsigned char, 16>& head, std::size_t got, std::string_view magic,
                std::size_t at = 0) {
  return got >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

bool looksLikeSvg(std::FILE* file) {
  std::array<char, 512> text{};
  const std::size_t got = std::fread(text.data(), 1, text.size() - 1, file);
  return std::string_view(text.data(), got).find("<svg") != std::string_view::npos;
}

}  // namespace

Reading readPicture(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return {std::nullopt, std::strerror(errno)};
  return readPictureFrom(file.get());
}

Reading readPictureFrom(std::FILE* file) {
  std::array<unsigned char, 16> head{};
  const std::size_t got = std::fread(head.data(), 1, head.size(), file);
  if (std::ferror(file)) return {std::nullopt, std::strerror(errno)};
  // The readers and the SVG search start from byte 0.
  std::rewind(file);
  if (startsWith(head, got, "\x89PNG\r\n\x1a\n")) return readPng(file);
  if (startsWith(head, got, "\xff\xd8\xff")) return readJpeg(file);
  if (startsWith(head, got, "GIF87a") || startsWith(head, got, "GIF89a")) return readGif(file);
  if (startsWith(head, got, "RIFF") && startsWith(head, got, "WEBP", 8)) return readWebp(file);
  if (got == 0) return {std::nullopt, "the file is empty"};
  if (looksLikeSvg(file)) {
    return {std::nullopt, "an SVG drawing, which this command does not draw: save it as a PNG first"};
  }
  return {std::nullopt, "not a PNG, JPEG, GIF or WebP picture"};
}

}  // namespace convert
