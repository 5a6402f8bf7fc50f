#pragma once
// What of the keys still queued in the terminal's input when a run ends may stay there for
// the shell: only those that put a character at its prompt, printable characters, Space,
// Enter and Tab. Control characters (Ctrl+D closes the shell), escape sequences (Up brings
// back the last command), pastes and the terminal's replies are dropped.

#include <string>
#include <string_view>

namespace hosts {

// The bytes of the kept keys, in their order.
std::string keysForTheShell(std::string_view queued);

}  // namespace hosts
