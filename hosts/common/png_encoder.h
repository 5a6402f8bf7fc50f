#pragma once
// Palette PNGs for captures and screenshots. One zlib stream and one buffer serve every
// picture an encoder makes, and a picture equal to the one before is not encoded again.

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "pc/palette.h"

namespace hosts {

// Every screen the PC shows is palette indices: a PNG holds them with their colours.
struct PngPixels {
  int width = 0;
  int height = 0;
  int bitDepth = 8;                     // 8: one index a byte; 1: eight a byte, leftmost high
  const std::uint8_t* bytes = nullptr;  // row by row, no padding
  std::vector<pc::Rgb> colours;         // what each index shows
};

class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The whole file, valid until the next call; empty if zlib failed.
  const std::vector<std::uint8_t>& encode(const PngPixels& pixels);

 private:
  std::size_t beginChunk(const char (&type)[5]);
  void endChunk(std::size_t start);
  bool deflateRows(const PngPixels& pixels);

  z_stream stream_{};
  bool streamReady_ = false;
  std::vector<std::uint8_t> rows_;  // each row behind its filter byte, as the PNG holds them
  std::vector<std::uint8_t> file_;
  // What the picture asked for is made of, and what the one in file_ was made of.
  std::vector<std::uint8_t> input_;
  std::vector<std::uint8_t> lastInput_;
};

}  // namespace hosts
