// mosaiko-picture's conversion of large pictures, from the file to the BMP: a 12-megapixel
// photo as a JPEG and as a PNG (read row by row), a 20-megapixel JPEG (scaled by libjpeg
// while it decodes), and the pixels alone as the page hands them over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "convert/picture_reader.h"
#include "convert/picture_to_bmp.h"
#include "support/picture_encoders.h"
#include "support/temp_dir.h"

namespace {

// A picture with some detail everywhere, so that no decoder takes a short cut.
support::Rgba photo(int width, int height) {
  support::Rgba picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.set(x, y, static_cast<std::uint8_t>(x * 255 / width),
                  static_cast<std::uint8_t>(y * 255 / height), static_cast<std::uint8_t>((x ^ y) & 0xff));
    }
  }
  return picture;
}

void convertFile(benchmark::State& state, const char* format, int width, int height) {
  support::TempDir dir;
  const std::filesystem::path file = dir / (std::string("photo.") + format);
  const support::Rgba picture = photo(width, height);
  if (std::string(format) == "jpg") {
    support::writeJpeg(file, picture, 0, 90);
  } else {
    support::writePng(file, picture);
  }
  for (auto _ : state) {
    const convert::Reading reading = convert::readPicture(file);
    if (!reading.picture) state.SkipWithError(reading.error.c_str());
    benchmark::DoNotOptimize(convert::bmpOf(*reading.picture));
  }
}
BENCHMARK_CAPTURE(convertFile, jpeg_12_megapixels, "jpg", 4000, 3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, jpeg_20_megapixels, "jpg", 5120, 3840)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, png_12_megapixels, "png", 4000, 3000)->Unit(benchmark::kMillisecond);

void convertPixels(benchmark::State& state) {
  const support::Rgba picture = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state)
    benchmark::DoNotOptimize(convert::bmpOfRgba(picture.pixels.data(), picture.width, picture.height));
}
BENCHMARK(convertPixels)->Args({1280, 960})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void refuseAHugePicture(benchmark::State& state) {
  support::TempDir dir;
  support::writePngHeaderOnly(dir / "huge.png", 20000, 20000);
  for (auto _ : state) benchmark::DoNotOptimize(convert::readPicture(dir / "huge.png"));
}
BENCHMARK(refuseAHugePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
