#pragma once
// A word that a POSIX shell reads back as exactly `text`: in single quotes, each quote in it
// closed, escaped and opened again.

#include <string>

namespace support {

std::string shellQuoted(const std::string& text);

}  // namespace support
