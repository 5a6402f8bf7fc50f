#include "hosts/common/png_encoder.h"

#include <cstring>

namespace hosts {
namespace {

constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t paletteColour = 3;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::size_t rowBytesOf(const PngPixels& pixels) {
  return (static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.bitDepth) + 7) / 8;
}

// The size, the depth, the colours and the pixels: everything the file is made of.
void describe(const PngPixels& pixels, std::vector<std::uint8_t>& out) {
  out.clear();
  putBigEndian(out, static_cast<std::uint32_t>(pixels.width));
  putBigEndian(out, static_cast<std::uint32_t>(pixels.height));
  out.push_back(static_cast<std::uint8_t>(pixels.bitDepth));
  for (const pc::Rgb& c : pixels.colours) out.insert(out.end(), {c.r, c.g, c.b});
  out.insert(out.end(), pixels.bytes,
             pixels.bytes + rowBytesOf(pixels) * static_cast<std::size_t>(pixels.height));
}

}  // namespace

// Captures are written at every key wait, so they are made for speed: no filtering and
// run-length deflate, which is quicker than its fastest level and, for screens of few
// colours and long runs, smaller.
PngEncoder::PngEncoder() { streamReady_ = deflateInit2(&stream_, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK; }

PngEncoder::~PngEncoder() {
  if (streamReady_) deflateEnd(&stream_);
}

// A chunk is its data's length, its type, its data, and the CRC of type and data.
std::size_t PngEncoder::beginChunk(const char (&type)[5]) {
  const std::size_t start = file_.size();
  putBigEndian(file_, 0);
  file_.insert(file_.end(), type, type + 4);
  return start;
}

void PngEncoder::endChunk(std::size_t start) {
  const std::size_t length = file_.size() - start - 8;
  for (int i = 0; i < 4; ++i)
    file_[start + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const auto crc = crc32(0, file_.data() + start + 4, static_cast<uInt>(length + 4));
  putBigEndian(file_, static_cast<std::uint32_t>(crc));
}

bool PngEncoder::deflateRows(const PngPixels& pixels) {
  const std::size_t rowBytes = rowBytesOf(pixels);
  rows_.resize((rowBytes + 1) * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = rows_.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    row[0] = 0;  // filter: none
    std::memcpy(row + 1, pixels.bytes + rowBytes * static_cast<std::size_t>(y), rowBytes);
  }
  if (deflateReset(&stream_) != Z_OK) return false;
  // Straight into the file, in one IDAT chunk.
  const std::size_t start = beginChunk("IDAT");
  const std::size_t dataAt = file_.size();
  const uLong bound = deflateBound(&stream_, static_cast<uLong>(rows_.size()));
  file_.resize(dataAt + bound);
  stream_.next_in = rows_.data();
  stream_.avail_in = static_cast<uInt>(rows_.size());
  stream_.next_out = file_.data() + dataAt;
  stream_.avail_out = static_cast<uInt>(bound);
  if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
  file_.resize(dataAt + (bound - stream_.avail_out));
  endChunk(start);
  return true;
}

const std::vector<std::uint8_t>& PngEncoder::encode(const PngPixels& pixels) {
  describe(pixels, input_);
  if (!file_.empty() && input_ == lastInput_) return file_;
  file_.clear();
  lastInput_.clear();
  if (!streamReady_) return file_;

  file_.insert(file_.end(), std::begin(signature), std::end(signature));
  const std::size_t header = beginChunk("IHDR");
  putBigEndian(file_, static_cast<std::uint32_t>(pixels.width));
  putBigEndian(file_, static_cast<std::uint32_t>(pixels.height));
  // The depth, palette colour; compression, filter method and interlacing all 0.
  file_.insert(file_.end(), {static_cast<std::uint8_t>(pixels.bitDepth), paletteColour, 0, 0, 0});
  endChunk(header);
  const std::size_t palette = beginChunk("PLTE");
  for (const pc::Rgb& c : pixels.colours) file_.insert(file_.end(), {c.r, c.g, c.b});
  endChunk(palette);
  if (!deflateRows(pixels)) {
    file_.clear();
    return file_;
  }
  endChunk(beginChunk("IEND"));
  lastInput_.swap(input_);
  return file_;
}

}  // namespace hosts
