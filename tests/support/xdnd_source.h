#pragma once
// Dropping files on a window the way a file manager does: the source side of the XDND
// protocol (enter, position, status, drop, the text/uri-list selection, finished), from a
// client of its own.

#include <chrono>
#include <filesystem>
#include <string>

namespace support {

// Drags `file` onto the middle of `window` on `display` and drops it there; an empty string
// once the target has said it finished, otherwise what went wrong.
std::string dropFile(const std::string& display, unsigned long window, const std::filesystem::path& file,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// The file: URI of an absolute path, with every byte outside the unreserved set escaped.
std::string fileUri(const std::filesystem::path& file);

}  // namespace support
