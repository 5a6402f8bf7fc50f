// GIF through giflib: the first picture of the file, on the transparent (so black) screen it
// is placed on, read line by line.
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "convert/picture_reader.h"

namespace convert {
namespace {

// giflib takes a count below the one asked for as a failed read, so the end of the file surfaces
// as an error code that messageOf translates.
int readBytes(GifFileType* gif, GifByteType* out, int size) {
  return static_cast<int>(
      std::fread(out, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(gif->UserData)));
}

// Both codes mean that the data stopped early, which gets the same wording as a JPEG cut short.
// GifErrorString returns null for a code it doesn't know, hence the fallback.
std::string messageOf(int error) {
  if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON) return truncatedMessage;
  const char* text = GifErrorString(error);
  return std::string("not a GIF giflib can read: ") + (text ? text : "unknown error");
}

// Lets unique_ptr release the decoder on every return path. The FILE was only lent through
// UserData, so it stays open for the caller.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// The lines of an interlaced picture come in four passes: every eighth from 0, every
// eighth from 4, every fourth from 2, every second from 1.
std::vector<int> lineOrder(int height, bool interlaced) {
  std::vector<int> order;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // With 10 lines the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each line once.
  constexpr int starts[4] = {0, 4, 2, 1};
  constexpr int steps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
  }
  return order;
}

// Must be called right after an image record was announced. `transparent` is a colour index or -1,
// which no pixel equals because pixels are unsigned bytes.
Reading readFrame(GifFileType* gif, int transparent) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return {std::nullopt, messageOf(gif->Error)};
  const GifImageDesc& frame = gif->Image;
  // The frame's own colours win over those shared by the whole file.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) return {std::nullopt, "not a GIF giflib can read: it has no colours"};
  if (frame.Width <= 0 || frame.Height <= 0) return {std::nullopt, "the picture has no pixels"};
  const Size screen{gif->SWidth > 0 ? gif->SWidth : frame.Width,
                    gif->SHeight > 0 ? gif->SHeight : frame.Height};
  // Checked before the resampler and the line buffers are allocated from sizes the file states.
  if (const auto refusal = sizeRefusal(screen)) return {std::nullopt, *refusal};
  Reading reading;
  reading.picture.emplace(screen, Orientation::upright);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(screen.width));
  for (const int y : lineOrder(frame.Height, frame.Interlace)) {
    // A failure part way drops the lines already gathered: the caller gets an error, not half a
    // picture.
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return {std::nullopt, messageOf(gif->Error)};
    // The row is reused, so without this the previous line's pixels would show through transparent
    // ones.
    std::fill(row.begin(), row.end(), 0);
    for (int i = 0; i < frame.Width; ++i) {
      // A frame may stick out of its screen. Columns outside are skipped here, in 64 bits so that
      // the sum can't overflow; rows outside are ignored by addRow.
      const std::int64_t x = static_cast<std::int64_t>(frame.Left) + i;
      if (x < 0 || x >= screen.width || line[static_cast<std::size_t>(i)] == transparent) continue;
      std::uint8_t* pixel = &row[4 * static_cast<std::size_t>(x)];
      const int index = line[static_cast<std::size_t>(i)];
      // An index beyond the colour table keeps the zeros from the fill and still becomes opaque,
      // so it shows black.
      if (index < colours->ColorCount) {
        pixel[0] = colours->Colors[index].Red;
        pixel[1] = colours->Colors[index].Green;
        pixel[2] = colours->Colors[index].Blue;
      }
      pixel[3] = 255;
    }
    reading.picture->addRow(static_cast<std::int64_t>(frame.Top) + y, row.data());
  }
  return reading;
}

}  // namespace

Reading readGif(std::FILE* file) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(file, readBytes, &error));
  if (!gif) return {std::nullopt, messageOf(error)};
  // Extensions come before the picture they describe, so the last graphic control block seen by
  // then decides.
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {std::nullopt, messageOf(gif->Error)};
    if (record == IMAGE_DESC_RECORD_TYPE) return readFrame(gif.get(), transparent);
    if (record == TERMINATE_RECORD_TYPE) return {std::nullopt, "the GIF holds no picture"};
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return {std::nullopt, messageOf(gif->Error)};
    // The graphic control block's flags say whether a colour index stands for transparency.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
      transparent = (block[1] & 1) ? block[4] : -1;
    // An extension's data is a chain of blocks ending in null; it has to be read to its end before
    // the next record type can be asked for.
    while (block) {
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return {std::nullopt, messageOf(gif->Error)};
    }
  }
}

}  // namespace convert
