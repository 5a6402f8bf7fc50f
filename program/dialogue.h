#pragma once
// The console dialogue: the introduction and the two questions.

#include <cstdint>
#include <string>

namespace program {

void printIntroduction();
std::string askFileName();
std::int16_t askQuality();
// ".bmp" goes on the end unless those exact bytes stand somewhere in the name.
std::string completeFileName(std::string name);

}  // namespace program
