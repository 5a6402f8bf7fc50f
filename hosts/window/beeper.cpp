#include "hosts/window/beeper.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace hosts {
namespace {

constexpr std::int16_t amplitude = 6000;  // well below full scale: a beep, not a blast

// Drivers that would need hardware this machine lacks; their libraries complain on
// standard error when they look for it and fail.
bool driverCanWork(std::string_view driver) {
  const bool soundCards = access("/dev/snd", F_OK) == 0;
  if (driver == "alsa") return soundCards;
  // sndio without its server goes to the cards itself, through ALSA.
  if (driver == "sndio") return soundCards || access("/tmp/sndio", F_OK) == 0;
  if (driver == "dsp") return access("/dev/dsp", F_OK) == 0;
  // These two only pretend: one writes files, the other plays into nothing.
  return driver != "disk" && driver != "dummy";
}

// Standard error goes to /dev/null while it lives: a sound library that finds no device
// says so there, and the user's terminal is not the place for that.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::vector<std::int16_t> squareTone(int sampleRate, int channels, int hz, int milliseconds) {
  const int frames = sampleRate * milliseconds / 1000;
  const int fadeFrames = std::max(1, sampleRate / 500);  // 2 ms
  const int halfPeriod = std::max(1, sampleRate / (2 * hz));
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (int i = 0; i < frames; ++i) {
    const int edge = std::min({i, frames - 1 - i, fadeFrames});
    const int level = amplitude * edge / fadeFrames;
    const auto sample = static_cast<std::int16_t>((i / halfPeriod) % 2 == 0 ? level : -level);
    for (int c = 0; c < channels; ++c) samples.push_back(sample);
  }
  return samples;
}

Beeper::~Beeper() { close(); }

void Beeper::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  audioUp_ = false;
  tried_ = false;
}

bool Beeper::openWithDriver(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
  if (!initialised) return false;

  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  audioUp_ = true;
  tone_ = squareTone(obtained.freq, obtained.channels, toneHz, toneMilliseconds);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool Beeper::open() {
  tried_ = true;
  const QuietStandardError quiet;
  // The user's own choice of driver is taken as it is.
  if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen) return openWithDriver(nullptr);
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const char* driver = SDL_GetAudioDriver(i);
    if (driver && driverCanWork(driver) && openWithDriver(driver)) return true;
  }
  return false;
}

void Beeper::beep() {
  if (device_ == 0 && (tried_ || !open())) return;
  // A new beep replaces one still sounding, as the speaker would.
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
}

}  // namespace hosts
