/*
 * Tries each ESC [ ? in turn and reads digits and semicolons up to a c; a candidate with another
 * byte in it, or still lacking its c, is passed over.
 */
#include "hosts/terminal/device_attributes.h"

namespace hosts {

std::optional<DeviceAttributes> findDeviceAttributes(std::string_view input) {
  for (std::size_t begin = input.find("\x1b[?"); begin != std::string_view::npos;
       begin = input.find("\x1b[?", begin + 1)) {
    std::size_t i = begin + 3;
    bool sixel = false;
    int parameter = -1;  // the one being read, -1 before its first digit
    bool wellFormed = true;
    for (; i < input.size(); ++i) {
      const char c = input[i];
      if (c >= '0' && c <= '9') {
        parameter = (parameter < 0 ? 0 : parameter * 10) + (c - '0');
        // Clamped at each digit, so that a long run of them cannot overflow the int.
        if (parameter > 100000) parameter = 100000;
      } else if (c == ';' || c == 'c') {
        if (parameter == 4) sixel = true;
        parameter = -1;
        if (c == 'c') break;
      } else {
        wellFormed = false;
        break;
      }
    }
    if (wellFormed && i < input.size()) return DeviceAttributes{begin, i + 1 - begin, sixel};
  }
  return std::nullopt;
}

}  // namespace hosts
