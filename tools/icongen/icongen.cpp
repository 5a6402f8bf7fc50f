// Draws mosaiko's icon from the PC's own 8x8 font and writes it in every size a desktop asks
// for, plus one size as RGBA bytes for the window to show.
//
//   mosaiko_icongen <hicolor dir> <out header>
//
// The icon is the letter M of the 8x8 font drawn as the program draws a picture: each of the
// letter's 8x8 pixels becomes one 8x8 cell holding a glyph of the same font: the dark shade
// in white for ink, the light shade in light blue for paper, on the console's blue, on a
// tile with rounded corners. Large sizes show the glyphs, small ones the letter.
// Any file it cannot write stops the build.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/fonts_data.h"

namespace {

constexpr int cellPixels = 8;
constexpr int gridCells = 8;
// The icon drawn at the font's own resolution: one font pixel is one icon pixel.
constexpr int nativeSize = cellPixels * gridCells;
// Every size is taken from a master this many times the native size, for smooth corners.
constexpr int masterScale = 8;
constexpr int masterSize = nativeSize * masterScale;
constexpr int windowIconSize = 64;
constexpr std::array<int, 7> hicolorSizes = {16, 24, 32, 48, 64, 128, 256};

constexpr std::uint8_t letterCode = 'M';
constexpr std::uint8_t darkShade = 178;
constexpr std::uint8_t lightShade = 176;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
// The default VGA palette's white, blue and light blue.
constexpr Rgb white = {255, 255, 255};
constexpr Rgb blue = {0, 0, 170};
constexpr Rgb lightBlue = {85, 85, 255};

// Premultiplied RGBA, 0 to 1, so that averaging over the corners' edge stays right.
struct Pixel {
  double r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int size = 0;
  std::vector<Pixel> pixels;
  explicit Image(int s) : size(s), pixels(static_cast<std::size_t>(s) * static_cast<std::size_t>(s)) {}
  Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y * size + x)]; }
  const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

bool fontInk(std::uint8_t code, int x, int y) {
  if (x < 0 || y < 0 || x >= cellPixels || y >= cellPixels) return false;
  const std::uint8_t row = pc::fontdata::biosFont8x8Data[static_cast<std::size_t>(code) * 8 + y];
  return ((row >> (7 - x)) & 1) != 0;
}

// The letter's ink box, so that the letter sits in the middle of the tile whatever the font.
struct Box {
  int left = cellPixels, top = cellPixels, right = -1, bottom = -1;
};

Box inkBox(std::uint8_t code) {
  Box box;
  for (int y = 0; y < cellPixels; ++y) {
    for (int x = 0; x < cellPixels; ++x) {
      if (!fontInk(code, x, y)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) throw std::runtime_error("the font's letter M is blank");
  return box;
}

// The glyph and its colour for the cell over pixel (x, y) of the letter.
void cellGlyph(int x, int y, std::uint8_t& code, Rgb& colour) {
  if (fontInk(letterCode, x, y)) {
    code = darkShade;
    colour = white;
  } else {
    code = lightShade;
    colour = lightBlue;
  }
}

// The icon at the font's resolution, opaque, without its corners.
std::vector<Rgb> drawNative() {
  const Box box = inkBox(letterCode);
  // Offsets in icon pixels that centre the letter's ink box; half cells are fine.
  const int offsetX = (nativeSize - (box.right - box.left + 1) * cellPixels) / 2 - box.left * cellPixels;
  const int offsetY = (nativeSize - (box.bottom - box.top + 1) * cellPixels) / 2 - box.top * cellPixels;
  std::vector<Rgb> native(static_cast<std::size_t>(nativeSize * nativeSize), blue);
  for (int y = 0; y < nativeSize; ++y) {
    for (int x = 0; x < nativeSize; ++x) {
      const int gx = x - offsetX;
      const int gy = y - offsetY;
      // Floor division: cells left of and above the letter too.
      const int cellX = (gx + cellPixels * gridCells) / cellPixels - gridCells;
      const int cellY = (gy + cellPixels * gridCells) / cellPixels - gridCells;
      std::uint8_t code = 0;
      Rgb colour;
      cellGlyph(cellX, cellY, code, colour);
      const int inCellX = gx - cellX * cellPixels;
      const int inCellY = gy - cellY * cellPixels;
      if (fontInk(code, inCellX, inCellY)) native[static_cast<std::size_t>(y * nativeSize + x)] = colour;
    }
  }
  return native;
}

// The master: the native icon enlarged without smoothing, cut to a tile with round corners.
Image drawMaster() {
  const std::vector<Rgb> native = drawNative();
  Image master(masterSize);
  const double radius = masterSize * 0.125;
  for (int y = 0; y < masterSize; ++y) {
    for (int x = 0; x < masterSize; ++x) {
      // Distance of the pixel's centre from the nearest corner's circle centre, where it
      // lies in a corner square.
      const double cx = x + 0.5, cy = y + 0.5;
      const double dx = std::max({radius - cx, cx - (masterSize - radius), 0.0});
      const double dy = std::max({radius - cy, cy - (masterSize - radius), 0.0});
      const double alpha = std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
      const Rgb c = native[static_cast<std::size_t>((y / masterScale) * nativeSize + x / masterScale)];
      master.at(x, y) = {c.r / 255 * alpha, c.g / 255 * alpha, c.b / 255 * alpha, alpha};
    }
  }
  return master;
}

// Each target pixel is the mean of the master pixels it covers; sizes that do not divide
// the master take fractions of the pixels on their edges.
Image shrink(const Image& master, int size) {
  Image out(size);
  const double step = static_cast<double>(master.size) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Pixel sum;
      double weight = 0;
      const double x0 = x * step, x1 = (x + 1) * step, y0 = y * step, y1 = (y + 1) * step;
      for (int my = static_cast<int>(y0); my < std::min(master.size, static_cast<int>(std::ceil(y1))); ++my) {
        const double wy = std::min<double>(my + 1, y1) - std::max<double>(my, y0);
        for (int mx = static_cast<int>(x0); mx < std::min(master.size, static_cast<int>(std::ceil(x1)));
             ++mx) {
          const double w = wy * (std::min<double>(mx + 1, x1) - std::max<double>(mx, x0));
          const Pixel& p = master.at(mx, my);
          sum.r += p.r * w;
          sum.g += p.g * w;
          sum.b += p.b * w;
          sum.a += p.a * w;
          weight += w;
        }
      }
      out.at(x, y) = {sum.r / weight, sum.g / weight, sum.b / weight, sum.a / weight};
    }
  }
  return out;
}

// Straight (not premultiplied) RGBA bytes, row by row, as PNG and SDL take them.
std::vector<std::uint8_t> rgbaBytes(const Image& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 4);
  const auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  for (const Pixel& p : image.pixels) {
    if (p.a <= 0) {
      bytes.insert(bytes.end(), {0, 0, 0, 0});
      continue;
    }
    bytes.insert(bytes.end(), {byte(p.r / p.a), byte(p.g / p.a), byte(p.b / p.a), byte(p.a)});
  }
  return bytes;
}

// Written beside the target and renamed, so that a failed run leaves no half file behind.
void replaceFile(const std::filesystem::path& target, const auto& write) {
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  std::filesystem::create_directories(target.parent_path());
  if (!write(temporary)) {
    std::filesystem::remove(temporary);
    throw std::runtime_error(target.string() + ": cannot write");
  }
  std::filesystem::rename(temporary, target);
}

void writePng(const std::filesystem::path& target, int size, const std::vector<std::uint8_t>& rgba) {
  replaceFile(target, [&](const std::filesystem::path& temporary) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
  });
}

void writeHeader(const std::filesystem::path& target, const std::vector<std::uint8_t>& rgba) {
  std::ostringstream out;
  out << "// Generated by mosaiko_icongen from the 8x8 font of fonts_data.h (console-data's\n"
      << "// cp865-8x8.psf.gz): mosaiko's icon at " << windowIconSize << "x" << windowIconSize
      << ", the same pixels as\n"
      << "// icons/hicolor/" << windowIconSize << "x" << windowIconSize << "/apps/mosaiko.png. Do not edit.\n"
      << "#pragma once\n\n"
      << "#include <array>\n"
      << "#include <cstdint>\n\n"
      << "namespace icons {\n\n"
      << "inline constexpr int windowIconSize = " << windowIconSize << ";\n"
      << "// Row by row from the top, four bytes a pixel: red, green, blue, alpha (not\n"
      << "// premultiplied), which is SDL_PIXELFORMAT_RGBA32.\n"
      << "inline constexpr std::array<std::uint8_t, " << windowIconSize << " * " << windowIconSize
      << " * 4> windowIconRgba = {\n";
  for (std::size_t i = 0; i < rgba.size(); i += 16) {
    out << "   ";
    for (std::size_t j = i; j < std::min(rgba.size(), i + 16); ++j) {
      char hex[8] = {};
      std::snprintf(hex, sizeof hex, " 0x%02X,", rgba[j]);
      out << hex;
    }
    out << "\n";
  }
  out << "};\n\n}  // namespace icons\n";
  replaceFile(target, [&](const std::filesystem::path& temporary) {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    return static_cast<bool>(file);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "mosaiko_icongen") << " <hicolor dir> <out header>\n";
    return 2;
  }
  try {
    const std::filesystem::path hicolor = argv[1];
    const Image master = drawMaster();
    for (const int size : hicolorSizes) {
      const std::vector<std::uint8_t> rgba = rgbaBytes(shrink(master, size));
      const std::string name = std::to_string(size) + "x" + std::to_string(size);
      writePng(hicolor / name / "apps" / "mosaiko.png", size, rgba);
      if (size == windowIconSize) writeHeader(argv[2], rgba);
    }
  } catch (const std::exception& error) {
    std::cerr << "mosaiko_icongen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
