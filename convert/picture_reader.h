#pragma once
// Reads a picture file (PNG, JPEG, GIF or WebP, told apart by their first bytes) through
// Debian's libraries for them, turned upright by its EXIF orientation, into the resampler
// as it is decoded: a large picture never lies whole in memory.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/area_resampler.h"

namespace convert {

// What decoding gives: the gathered picture, or why there is none.
struct Reading {
  std::optional<AreaResampler> picture;
  std::string error;  // empty once the picture is read
};

constexpr const char* truncatedMessage = "the file ends before the picture does";

Reading readPicture(const std::filesystem::path& path);
// The same on a file open for reading at its start.
Reading readPictureFrom(std::FILE* file);

// Each format's reader, on a file positioned at its start.
Reading readPng(std::FILE* file);
Reading readJpeg(std::FILE* file);
Reading readGif(std::FILE* file);
Reading readWebp(std::FILE* file);

}  // namespace convert
