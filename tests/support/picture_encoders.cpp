/*
 * Turns an in-memory RGBA picture into a file through each format's own library, and builds one
 * bare PNG by hand. The PNG, JPEG and WebP writers pass the pixels on nearly as they are, while
 * the GIF writer first reduces them to a palette and indices. The bare PNG is assembled from
 * chunks in a byte vector, with no pixels behind the size it claims. A file that cannot be opened
 * for writing raises std::runtime_error, so a test stops there instead of reading a file that is
 * not there.
 */
#include "support/picture_encoders.h"

#include <cstdio>
// After cstdio, which jpeglib.h expects to have been included.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace support {
namespace {

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> create(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return out;
}

void writeBytes(const std::filesystem::path& file, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // A failed open also leaves the stream in a failed state, so this one check covers both the open
  // and the write.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// An Exif body ("Exif\0\0" and a little-endian TIFF block) whose one entry is the orientation.
std::vector<std::uint8_t> exifWithOrientation(int orientation) {
  // Offsets in the TIFF block count from the first 'I', not from "Exif", so directory offset 8 is
  // index 14 of this vector. The value is little-endian and fills the low end of its four-byte
  // field: orientation 6 is stored as 6, 0, 0, 0.
  return {'E',
          'x',
          'i',
          'f',
          0,
          0,  // the APP1 body's name
          'I',
          'I',
          42,
          0,
          8,
          0,
          0,
          0,  // TIFF header, directory at 8
          1,
          0,  // one entry
          0x12,
          0x01,
          3,
          0,
          1,
          0,
          0,
          0,  // orientation, SHORT, count 1
          static_cast<std::uint8_t>(orientation),
          0,
          0,
          0,  // its value
          0,
          0,
          0,
          0};  // no next directory
}

// Most significant byte first, as PNG stores its integers: 200 becomes 0, 0, 0, 200.
void putBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& bytes, const char* type, const std::vector<std::uint8_t>& data) {
  putBigEndian(bytes, static_cast<std::uint32_t>(data.size()));
  // The length field counts the data alone, while the check sum covers type and data but not the
  // length. For IHDR after the 8-byte signature, start is 12, the length says 13 and the sum runs
  // over 17 bytes.
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), type, type + 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  putBigEndian(bytes, static_cast<std::uint32_t>(
                          crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start))));
}

}  // namespace

void writePng(const std::filesystem::path& file, const Rgba& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  // The first 0 keeps the samples from being converted, and the row stride of 0 means rows packed
  // without gaps, as Rgba holds them.
  if (!png_image_write_to_file(&image, file.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

void writeJpeg(const std::filesystem::path& file, const Rgba& picture, int orientation, int quality) {
  // Must stay open until jpeg_finish_compress has written the last buffered bytes; it closes when
  // the function returns.
  auto out = create(file);
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  jpeg_stdio_dest(&encoder, out.get());
  encoder.image_width = static_cast<JDIMENSION>(picture.width);
  encoder.image_height = static_cast<JDIMENSION>(picture.height);
  encoder.input_components = 4;
  // Set before jpeg_set_defaults, which chooses the file's colour space from it. JPEG has no
  // alpha, so the fourth byte of each pixel is skipped.
  encoder.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, quality, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  // A marker can only be written between jpeg_start_compress and the first scanline.
  if (orientation != 0) {
    const std::vector<std::uint8_t> exif = exifWithOrientation(orientation);
    jpeg_write_marker(&encoder, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  while (encoder.next_scanline < encoder.image_height) {
    // jpeg_write_scanlines advances next_scanline, which ends the loop. With a width of 10, row 3
    // starts at byte 120. The cast is there because JSAMPROW is not const, though the encoder only
    // reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(
        &picture.pixels[4 * encoder.next_scanline * static_cast<std::size_t>(picture.width)]);
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
}

void writeGif(const std::filesystem::path& file, const Rgba& picture) {
  std::map<std::uint32_t, int> indexOf;
  std::vector<GifColorType> colours;
  int transparent = -1;
  std::vector<GifPixelType> indices;
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    const std::uint8_t* p = &picture.pixels[i];
    if (p[3] == 0) {
      // The transparent entry is kept out of indexOf, so opaque black gets an entry of its own: a
      // clear pixel followed by a black one gives indices 0 and 1.
      if (transparent < 0) {
        transparent = static_cast<int>(colours.size());
        colours.push_back({0, 0, 0});
      }
      indices.push_back(static_cast<GifPixelType>(transparent));
      continue;
    }
    const std::uint32_t key = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    auto [found, added] = indexOf.try_emplace(key, static_cast<int>(colours.size()));
    if (added) colours.push_back({p[0], p[1], p[2]});
    indices.push_back(static_cast<GifPixelType>(found->second));
  }
  // Checked before the file is opened and before resize could drop entries. The transparent entry
  // counts too, so it leaves room for 255 opaque colours.
  if (colours.size() > 256) throw std::runtime_error("a GIF holds 256 colours");
  // GifMakeMapObject accepts only a power of two as the number of colours, so the table is filled
  // up with black.
  colours.resize(256, GifColorType{0, 0, 0});
  int error = 0;
  GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
  if (!gif) throw std::runtime_error("cannot write " + file.string());
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // Transparency needs the GIF89 version, which goes out with the screen descriptor and so must be
  // chosen before it.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map);
  // The control block applies to the image that follows it, so it has to precede the image
  // descriptor.
  if (transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType block[4];
    EGifGCBToExtension(&control, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr);
  for (int y = 0; y < picture.height; ++y) {
    EGifPutLine(gif, &indices[static_cast<std::size_t>(y) * picture.width], picture.width);
  }
  EGifCloseFile(gif, &error);
  // The screen descriptor took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
}

void writeLosslessWebp(const std::filesystem::path& file, const Rgba& picture) {
  std::uint8_t* encoded = nullptr;
  // The stride is in bytes. The default settings may change the colour under fully transparent
  // pixels, so only their alpha is sure to survive.
  const std::size_t size = WebPEncodeLosslessRGBA(picture.pixels.data(), picture.width, picture.height,
                                                  4 * picture.width, &encoded);
  if (size == 0) throw std::runtime_error("cannot encode " + file.string());
  writeBytes(file, encoded, size);
  WebPFree(encoded);
}

// The file is 57 bytes long whatever size it claims: signature 8, IHDR 25, and 12 for each of the
// two empty chunks.
void writePngHeaderOnly(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  putChunk(bytes, "IHDR", header);
  putChunk(bytes, "IDAT", {});
  putChunk(bytes, "IEND", {});
  writeBytes(file, bytes.data(), bytes.size());
}

}  // namespace support
