#pragma once
// What the bytes a terminal sent since a key wait began hold, so that the wait ends on a key
// press and not on the terminal's own replies (to the query a resize asks again, or one come
// late), which are no key.

#include <string_view>

namespace hosts {

enum class KeyArrival {
  key,       // at least one key press
  nothing,   // no key: replies only, or no bytes
  moreSoon,  // an escape that is the Escape key unless more follows at once
  more,      // a paste or a terminal string, still open: only its end tells
};

// `settled`: nothing more came within the escape timeout, so an escape still open is the
// Escape key.
KeyArrival keyArrivalIn(std::string_view bytes, bool settled);

}  // namespace hosts
