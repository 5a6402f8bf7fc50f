#pragma once
// The PC speaker's beep: a short tone through SDL audio. The device is opened at the first
// beep, and where there is none the beep is silent and says nothing on standard error.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace hosts {

class Beeper {
 public:
  static constexpr int toneHz = 800;
  static constexpr int toneMilliseconds = 150;

  Beeper() = default;
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  void beep();
  // Lets the audio go; a later beep opens it again.
  void close();

 private:
  bool open();
  bool openWithDriver(const char* driver);

  bool tried_ = false;
  bool audioUp_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> tone_;
};

// A square wave with short fades at both ends, so that it starts and stops without a click.
std::vector<std::int16_t> squareTone(int sampleRate, int channels, int hz, int milliseconds);

}  // namespace hosts
