#pragma once
// Short aliases for the files whose names cannot be typed: as DOS knew each long name by a
// short one, the file service knows each entry of a folder whose name has a character
// outside code page 437 (or is not UTF-8 at all) by an alias of plain letters and digits:
//   the name's stem spelled in ASCII letters (marks taken off, Cyrillic and Greek written in
//   Latin letters, anything else left out), its first 6 letters or digits ("file" if none
//   are left), then "~" and a number, then the extension spelled the same way.
// The number counts, from 1, the folder's entries of that kind with the same alias stem and
// extension, in the byte order of their names, skipping any number that would give the name
// of another entry. So an alias stays the same as long as the folder's listing does:
//   фото.bmp -> foto~1.bmp, 日本.bmp -> file~1.bmp, Łódź 2.png -> Lodz2~1.png.
// Aliases are matched without regard to the case of their ASCII letters, as DOS matched.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// True where every character of the UTF-8 name has a code in code page 437.
bool fitsCodePage437(std::string_view utf8);

// The alias of each of `names` (a folder's entries, UTF-8 or not) that does not fit code
// page 437, in the order of `names`; an empty string for a name that needs none.
std::vector<std::string> shortAliases(const std::vector<std::string>& names);

// The alias of the entry `name` of `folder`; nothing where it needs none or the folder
// cannot be read.
std::optional<std::string> shortAliasOf(const std::string& folder, const std::string& name);

// The entry of `folder` that `alias` names; nothing where none does.
std::optional<std::string> entryOfAlias(const std::string& folder, std::string_view alias);

// `path` with every part that does not exist but is the alias of an entry of the folder
// before it taken as that entry; nothing where no alias changes anything.
std::optional<std::string> resolveShortAliases(const std::string& path);

}  // namespace pc
