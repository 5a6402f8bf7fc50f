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

// The reply text for a file named by pasted text the way a terminal pastes a file dropped on
// it: the first line, blanks around it dropped, in single or double quotes or with
// backslash escapes (as a shell would read it), or as a file: URI. Nothing where the text is
// no such name of an existing file, or one that types itself as it stands (a plain name in
// code page 437), so that any other paste types its keys.
std::optional<std::string> pastedFileReply(std::string_view utf8, const std::filesystem::path& currentDir,
                                           std::size_t room);

}  // namespace hosts
