// Builds the PC's compiled-in fonts from Debian's console-data fonts (PSF version 1, gzip).
//
//   mosaiko_fontgen <cp865-8x8.psf.gz> <iso01.f08.psf.gz> <default8x16.psf.gz> <out header>
//
// The 8x8 font is cp865-8x8 glyph for glyph, except three codes where code page 865 differs
// from code page 437; those glyphs come from iso01.f08 through its Unicode table. The 8x16
// font is default8x16 glyph for glyph. Any unreadable file or missing mapping stops the build.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t psf1Magic0 = 0x36;
constexpr std::uint8_t psf1Magic1 = 0x04;
constexpr std::uint8_t psf1Mode512 = 0x01;
constexpr std::uint8_t psf1ModeHasTable = 0x02;
constexpr std::uint8_t psf1ModeHasSequences = 0x04;
constexpr std::uint16_t psf1StartSequence = 0xFFFE;
constexpr std::uint16_t psf1Separator = 0xFFFF;

constexpr std::size_t codeCount = 256;

struct PsfFont {
  std::size_t glyphCount = 0;
  std::size_t bytesPerGlyph = 0;
  std::vector<std::uint8_t> glyphs;
  // Single code points only; multi-code-point sequences say nothing about one character.
  std::map<char32_t, std::size_t> glyphOfCodePoint;
};

class GzFile {
 public:
  explicit GzFile(const std::string& path) : path_(path), file_(gzopen(path.c_str(), "rb")) {
    if (file_ == nullptr) { throw std::runtime_error(path + ": cannot open"); }
  }
  GzFile(const GzFile&) = delete;
  GzFile& operator=(const GzFile&) = delete;
  ~GzFile() { gzclose(file_); }

  // Reads exactly `count` bytes or throws.
  std::vector<std::uint8_t> readExactly(std::size_t count, const char* what) {
    std::vector<std::uint8_t> bytes(count);
    const int got = count == 0 ? 0 : gzread(file_, bytes.data(), static_cast<unsigned>(count));
    if (got < 0 || static_cast<std::size_t>(got) != count) {
      throw std::runtime_error(path_ + ": truncated or unreadable " + what);
    }
    return bytes;
  }

  // Reads what is left of the file (the Unicode table).
  std::vector<std::uint8_t> readRest() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096] = {};
    for (;;) {
      const int got = gzread(file_, buffer, sizeof buffer);
      if (got < 0) { throw std::runtime_error(path_ + ": unreadable Unicode table"); }
      if (got == 0) { return bytes; }
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
  }

 private:
  std::string path_;
  gzFile file_ = nullptr;
};

void readUnicodeTable(const std::string& path, const std::vector<std::uint8_t>& table, PsfFont& font) {
  std::size_t glyph = 0;
  bool inSequence = false;
  std::size_t at = 0;
  while (glyph < font.glyphCount) {
    if (at + 2 > table.size()) { throw std::runtime_error(path + ": Unicode table ends early"); }
    const auto value = static_cast<std::uint16_t>(table[at] | (table[at + 1] << 8));
    at += 2;
    if (value == psf1Separator) {
      ++glyph;
      inSequence = false;
    } else if (value == psf1StartSequence) {
      inSequence = true;
    } else if (!inSequence) {
      // The first glyph listed for a code point is the one the console would use.
      font.glyphOfCodePoint.emplace(static_cast<char32_t>(value), glyph);
    }
  }
}

PsfFont readPsf1(const std::string& path) {
  GzFile file(path);
  const std::vector<std::uint8_t> header = file.readExactly(4, "header");
  if (header[0] != psf1Magic0 || header[1] != psf1Magic1) {
    throw std::runtime_error(path + ": not a PSF version 1 font");
  }
  const std::uint8_t mode = header[2];
  PsfFont font;
  font.glyphCount = (mode & psf1Mode512) != 0 ? 512 : 256;
  font.bytesPerGlyph = header[3];
  if (font.bytesPerGlyph == 0) { throw std::runtime_error(path + ": glyph size 0"); }
  font.glyphs = file.readExactly(font.glyphCount * font.bytesPerGlyph, "glyphs");
  if ((mode & (psf1ModeHasTable | psf1ModeHasSequences)) != 0) {
    readUnicodeTable(path, file.readRest(), font);
  }
  return font;
}

void requireGlyphSize(const std::string& path, const PsfFont& font, std::size_t rows) {
  if (font.bytesPerGlyph != rows) {
    throw std::runtime_error(path + ": expected 8x" + std::to_string(rows) + " glyphs, found " +
                             std::to_string(font.bytesPerGlyph) + " bytes a glyph");
  }
}

std::vector<std::uint8_t> firstGlyphs(const PsfFont& font) {
  return {font.glyphs.begin(),
          font.glyphs.begin() + static_cast<std::ptrdiff_t>(codeCount * font.bytesPerGlyph)};
}

// Code page 865 has ø, Ø and ¤ where code page 437 has ¢, ¥ and ».
struct Replacement {
  std::size_t code = 0;
  char32_t codePoint = 0;
};
constexpr Replacement cp437Differences[] = {{155, U'\u00A2'}, {157, U'\u00A5'}, {175, U'\u00BB'}};

std::vector<std::uint8_t> buildBiosFont(const std::string& cp865Path, const std::string& iso01Path) {
  const PsfFont cp865 = readPsf1(cp865Path);
  requireGlyphSize(cp865Path, cp865, 8);
  const PsfFont iso01 = readPsf1(iso01Path);
  requireGlyphSize(iso01Path, iso01, 8);

  std::vector<std::uint8_t> font = firstGlyphs(cp865);
  for (const Replacement& replacement : cp437Differences) {
    const auto found = iso01.glyphOfCodePoint.find(replacement.codePoint);
    if (found == iso01.glyphOfCodePoint.end()) {
      char name[16] = {};
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(replacement.codePoint));
      throw std::runtime_error(iso01Path + ": no glyph for " + name);
    }
    for (std::size_t row = 0; row < 8; ++row) {
      font[replacement.code * 8 + row] = iso01.glyphs[found->second * 8 + row];
    }
  }
  return font;
}

void writeArray(std::ostream& out, const char* name, const std::vector<std::uint8_t>& bytes,
                std::size_t rowsPerGlyph) {
  out << "inline constexpr std::array<std::uint8_t, " << codeCount << " * " << rowsPerGlyph << "> " << name
      << " = {\n";
  for (std::size_t code = 0; code < codeCount; ++code) {
    out << "    ";
    for (std::size_t row = 0; row < rowsPerGlyph; ++row) {
      char hex[8] = {};
      std::snprintf(hex, sizeof hex, "0x%02X,", bytes[code * rowsPerGlyph + row]);
      out << hex << (row + 1 < rowsPerGlyph ? " " : "");
    }
    out << "  // " << code << "\n";
  }
  out << "};\n";
}

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string buildHeader(const std::string& cp865Path, const std::string& iso01Path,
                        const std::string& consolePath) {
  const std::vector<std::uint8_t> biosFont = buildBiosFont(cp865Path, iso01Path);
  const PsfFont console = readPsf1(consolePath);
  requireGlyphSize(consolePath, console, 16);

  std::ostringstream out;
  out << "// Generated by fontgen from " << baseName(cp865Path) << ", " << baseName(iso01Path) << " and "
      << baseName(consolePath) << ".\n"
      << "// Do not edit: the build makes it afresh from console-data.\n"
      << "// One byte a row, top row first; bit 7 is the leftmost pixel.\n"
      << "// biosFont8x8Data: " << baseName(cp865Path) << " glyph n for code n, except codes 155,\n"
      << "// 157 and 175, which are U+00A2, U+00A5 and U+00BB from " << baseName(iso01Path) << ".\n"
      << "// consoleFont8x16Data: " << baseName(consolePath) << " glyph n for code n.\n"
      << "#pragma once\n\n"
      << "#include <array>\n"
      << "#include <cstdint>\n\n"
      << "namespace pc::fontdata {\n\n";
  writeArray(out, "biosFont8x8Data", biosFont, 8);
  out << "\n";
  writeArray(out, "consoleFont8x16Data", firstGlyphs(console), 16);
  out << "\n}  // namespace pc::fontdata\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "mosaiko_fontgen")
              << " <cp865-8x8.psf.gz> <iso01.f08.psf.gz> <default8x16.psf.gz> <out header>\n";
    return 2;
  }
  try {
    const std::string header = buildHeader(argv[1], argv[2], argv[3]);
    // Written in one go so a failed run leaves no half header for the build to pick up.
    const std::string outPath = argv[4];
    const std::string tempPath = outPath + ".tmp";
    {
      std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
      out << header;
      out.close();
      if (!out) { throw std::runtime_error(tempPath + ": cannot write"); }
    }
    if (std::rename(tempPath.c_str(), outPath.c_str()) != 0) {
      std::remove(tempPath.c_str());
      throw std::runtime_error(outPath + ": cannot write");
    }
  } catch (const std::exception& error) {
    std::cerr << "mosaiko_fontgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
