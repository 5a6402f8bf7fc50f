#include "hosts/common/capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/common/text_screen_image.h"

namespace hosts {
namespace {

// Written beside the target under a name of its own and renamed, so that a reader never
// sees half a file; the temporary is made new, never a FIFO or a link someone left there.
// 0, or the system's reason; EEXIST when the target exists and may not be replaced.
int writeWhole(const std::filesystem::path& target, const void* data, std::size_t size,
               bool replaceExisting) {
  static unsigned attempts = 0;
  std::string temporary;
  int fd = -1;
  // O_EXCL makes the file new; the umask decides its permissions, as for any file.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temporary = (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid()) +
                                         "-" + std::to_string(++attempts)))
                    .string();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0 && error == 0) {
    const ssize_t wrote = write(fd, bytes, size);
    if (wrote < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    // A hard link cannot replace anything: the target is either made whole or left alone.
    const int done =
        replaceExisting ? rename(temporary.c_str(), target.c_str()) : link(temporary.c_str(), target.c_str());
    if (done != 0) error = errno;
    if (done == 0 && replaceExisting) return 0;
  }
  unlink(temporary.c_str());
  return error;
}

pc::Rgb colourOf(const pc::Palette& palette, std::uint8_t index) { return palette[index]; }

std::string numbered(int number, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%03d.%s", number, extension);
  return name;
}

void reportFailure(const std::filesystem::path& file, int error) {
  // A capture is a by-product: losing one must not end the user's run.
  std::fprintf(stderr, "mosaiko: cannot write capture %s: %s\n", file.c_str(), std::strerror(error));
}

}  // namespace

PngWrite writeDisplayPng(PngEncoder& encoder, const pc::Machine& machine, const std::filesystem::path& target,
                         bool replaceExisting, int& error) {
  error = 0;
  PngPixels pixels;
  TextScreenBits text;
  switch (machine.mode()) {
    case pc::VideoMode::startupText: error = EINVAL; return PngWrite::failed;
    case pc::VideoMode::mode13h:
      pixels = {pc::Machine::mode13hWidth, pc::Machine::mode13hHeight, 8, machine.screen(), {}};
      for (int i = 0; i < 256; ++i)
        pixels.colours.push_back(colourOf(machine.palette(), static_cast<std::uint8_t>(i)));
      break;
    case pc::VideoMode::console:
    case pc::VideoMode::text3:
      // Text screens are two colours: the PNG holds the paper as index 0 and the ink as 1.
      text = renderTextScreenBits(machine.text());
      pixels = {text.width,
                text.height,
                1,
                text.rows.data(),
                {colourOf(machine.palette(), TextScreenImage::paper),
                 colourOf(machine.palette(), TextScreenImage::ink)}};
      break;
  }
  const std::vector<std::uint8_t>& file = encoder.encode(pixels);
  if (file.empty()) {
    error = ENOMEM;
    return PngWrite::failed;
  }
  error = writeWhole(target, file.data(), file.size(), replaceExisting);
  if (error == 0) return PngWrite::written;
  return error == EEXIST && !replaceExisting ? PngWrite::targetExists : PngWrite::failed;
}

Capture::Capture(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ignored;
  std::filesystem::create_directories(dir_, ignored);
}

void Capture::snapshot(const pc::Machine& machine) {
  const pc::VideoMode mode = machine.mode();
  if (mode == pc::VideoMode::startupText) return;

  // The number is taken whether or not the files can be written: 003 is the third capture.
  const int number = next_++;
  std::error_code ignored;
  std::filesystem::create_directories(dir_, ignored);
  const std::filesystem::path png = dir_ / numbered(number, "png");
  int error = 0;
  if (writeDisplayPng(encoder_, machine, png, true, error) != PngWrite::written) reportFailure(png, error);
  if (mode == pc::VideoMode::mode13h) return;
  const std::filesystem::path txt = dir_ / numbered(number, "txt");
  const std::string text = textScreenRows(machine.text());
  error = writeWhole(txt, text.data(), text.size(), true);
  if (error != 0) reportFailure(txt, error);
}

}  // namespace hosts
