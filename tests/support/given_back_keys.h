#pragma once
// Whether a program may give keys back to its own terminal (TIOCSTI), as the terminal host
// does with those it leaves for the shell: not where the kernel's legacy_tiocsti is off,
// unless the process may administer the system.

namespace support {

bool keysCanBeGivenBack();

}  // namespace support
