/*
 * Builds kitty graphics commands as strings and leaves the writing to the caller. A picture goes
 * through rgbOf for its colours, then kittyShowImage, which deflates the pixels, encodes them as
 * base64 and cuts the text into escape sequences. Ids given to kittyShowImage must lie in the
 * range kittyDeletePicture covers, or that image outlives the deletion.
 */
#include "hosts/terminal/kitty_graphics.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace hosts {
namespace {

constexpr std::size_t chunkBytes = 4096;  // the protocol's largest chunk of base64

std::string compressed(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the worst case, so the buffer is large enough; compress2 then overwrites
  // length with the bytes really used, and the resize drops the rest.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("cannot compress an image");
  }
  out.resize(length);
  return out;
}

// The keys go with the first chunk; every chunk but the last says more follow (m=1).
std::string inChunks(const std::string& keys, const RgbPicture& picture) {
  const std::string data = base64(compressed(picture.rgb));
  std::string out;
  // The at == 0 test gives even empty data one chunk to carry the keys. As 4096 is a multiple of
  // 4, no cut splits a base64 group: 5000 characters go as 4096 and 904.
  for (std::size_t at = 0; at < data.size() || at == 0; at += chunkBytes) {
    const bool last = at + chunkBytes >= data.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += last ? "m=0" : "m=1";
    if (at != 0) out += ",q=2";
    out += ';';
    out.append(data, at, chunkBytes);
    out += "\x1b\\";
  }
  return out;
}

std::string sizeKeys(const RgbPicture& picture) {
  return "f=24,o=z,s=" + std::to_string(picture.width) + ",v=" + std::to_string(picture.height);
}

}  // namespace

std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    // n bytes give n + 1 digits and the rest is padding: the single byte 0x4D makes group
    // 0x4D0000, digits 19 and 16, hence "TQ==".
    for (std::size_t k = 0; k < 4; ++k) { out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3F] : '='; }
  }
  return out;
}

RgbPicture rgbOf(const IndexedPicture& picture, const pc::Palette& palette) {
  RgbPicture out{picture.width, picture.height, {}};
  out.rgb.reserve(picture.pixels.size() * 3);
  for (const std::uint8_t index : picture.pixels) {
    const pc::Rgb c = palette[index];
    out.rgb.insert(out.rgb.end(), {c.r, c.g, c.b});
  }
  return out;
}

std::string kittyShowImage(const RgbPicture& picture, int id) {
  return inChunks("a=T,i=" + std::to_string(id) + "," + sizeKeys(picture) + ",C=1,q=2", picture);
}

std::string_view kittyDeletePicture() {
  static const std::string commands = [] {
    std::string out;
    for (int band = 0; band < kittyMostBands; ++band) {
      out += "\x1b_Ga=d,d=I,i=" + std::to_string(kittyFirstImageId + band) + ",q=2\x1b\\";
    }
    return out;
  }();
  return commands;
}

}  // namespace hosts
