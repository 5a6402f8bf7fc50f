/*
 * Each call judges the bytes with a fresh parser, so they must reach back to the wait's start.
 */
#include "hosts/terminal/key_arrival.h"

#include "hosts/terminal/key_parser.h"

namespace hosts {

KeyArrival keyArrivalIn(std::string_view bytes, bool settled) {
  TerminalKeyParser parser;
  if (!parser.feed(bytes).empty()) return KeyArrival::key;
  if (parser.pending()) {
    if (!settled) return KeyArrival::moreSoon;
    return parser.flush().empty() ? KeyArrival::nothing : KeyArrival::key;
  }
  // Neither pending nor idle means an open paste or string, whatever `settled` says.
  return parser.idle() ? KeyArrival::nothing : KeyArrival::more;
}

}  // namespace hosts
