// mosaiko-picture PICTURE OUTPUT.bmp: makes a PNG, JPEG, GIF or WebP picture into the 320x200,
// 256-colour BMP that mosaiko reads, as the web page makes it from a picture given to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/picture_reader.h"
#include "convert/picture_to_bmp.h"

namespace {

constexpr const char* usage = "usage: mosaiko-picture PICTURE OUTPUT.bmp\n";

constexpr const char* help =
    "Makes a PNG, JPEG, GIF or WebP picture into a file mosaiko reads: a 320x200 bitmap of\n"
    "256 colours. The picture is turned upright by its EXIF orientation, fitted into a 640x480\n"
    "box on black (the 320x200 mode is shown at 4:3), taken down to 320x200 and dithered.\n"
    "OUTPUT.bmp is replaced whole once the picture has been read, never left half written.\n";

// Writes beside the output and then renames, so that a failure leaves any old file as it was.
std::string writeWhole(const std::filesystem::path& out, const std::vector<std::uint8_t>& bytes) {
  std::string temporary = out.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temporary.c_str());
      return std::strerror(error);
    }
    written += static_cast<std::size_t>(n);
  }
  // A new file reads as any other would, not only to its owner as mkstemp makes it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 || ::rename(temporary.c_str(), out.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return std::strerror(error);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(usage, stdout);
    std::fputs(help, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("mosaiko-picture %s\n", MOSAIKO_VERSION);
    return 0;
  }
  if (args.size() != 2 || args[0].empty() || args[1].empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::filesystem::path in(args[0]);
  const std::filesystem::path out(args[1]);
  const convert::Reading reading = convert::readPicture(in);
  if (!reading.picture) {
    std::fprintf(stderr, "mosaiko-picture: %s: %s\n", in.c_str(), reading.error.c_str());
    return 1;
  }
  const std::string error = writeWhole(out, convert::bmpOf(*reading.picture));
  if (!error.empty()) {
    std::fprintf(stderr, "mosaiko-picture: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
