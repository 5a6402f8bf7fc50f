#pragma once
// The host's own notices on the terminal (what part of a screen is shown, that the picture
// is scaled down) are whole on any width: wrapped at blanks into as many lines as they need.

#include <string>
#include <string_view>
#include <vector>

namespace hosts {

// `text` in lines of at most `columns` characters, broken at blanks; a word longer than a
// line is cut. Nothing where there are no columns.
std::vector<std::string> wrapNotice(std::string_view text, int columns);

}  // namespace hosts
