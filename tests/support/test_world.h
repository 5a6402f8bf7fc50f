#pragma once
// The world the tests and every process they start live in. Before the first test, the test
// program drops the environment it was started with, all but PATH, TMPDIR, the options of
// GoogleTest and the sanitizers, and the display numbers its X servers may take
// (MOSAIKO_TEST_DISPLAYS), and sets its own: a home and XDG folders in a temporary
// folder of its own, a UTF-8 locale, an xterm's TERM, and no display (DISPLAY, WAYLAND_DISPLAY
// unset). So no test draws on the caller's display or writes into the caller's home or
// pictures folder, and the suite runs the same from a desktop, a bare `env -i` or CI. A test
// that needs a display or another home names it for its own children.

#include <filesystem>

namespace support {

// The home that the tests and their children share, unless a test names another.
const std::filesystem::path& testHome();

}  // namespace support
