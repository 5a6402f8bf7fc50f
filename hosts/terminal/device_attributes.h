#pragma once
// The terminal's answer to Primary Device Attributes (CSI c): ESC [ ? Ps ; Ps ... c. A
// parameter 4 says that it draws sixel graphics.

#include <cstddef>
#include <optional>
#include <string_view>

namespace hosts {

inline constexpr std::string_view deviceAttributesQuery = "\x1b[c";

struct DeviceAttributes {
  std::size_t begin = 0;  // where the reply stands in the input
  std::size_t length = 0;
  bool sixel = false;
};

// The first complete reply in `input`, which may hold keys typed around it.
std::optional<DeviceAttributes> findDeviceAttributes(std::string_view input);

}  // namespace hosts
