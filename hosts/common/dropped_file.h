#pragma once
// What a file dropped on the display types into the file-name reply: its name relative to the
// current folder where it lies inside it, else its full name, in code page 437; each part of
// it that has characters outside code page 437 as its short alias (pc/short_names.h).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hosts {

// The reply text for the file at `path` (UTF-8, as Linux names it), quoted where the reply
// would otherwise not read back as the name (a comma, blanks at either end). Nothing where
// it cannot be typed: longer than `room`, a part outside code page 437 that has no alias
// (its folder cannot be read), a line break, or a double quote in a name that needs the
// quotes.
std::optional<std::string> droppedFileReply(std::string_view path, const std::filesystem::path& currentDir,
                                            std::size_t room);

}  // namespace hosts
