/*
 * Wraps greedily: each word joins the current line if it still fits with one blank before it, else
 * it starts a new one. Widths are counted in bytes.
 */
#include "hosts/terminal/notice_lines.h"

namespace hosts {

std::vector<std::string> wrapNotice(std::string_view text, int columns) {
  std::vector<std::string> lines;
  if (columns <= 0) return lines;
  const auto width = static_cast<std::size_t>(columns);
  std::string line;
  const auto endLine = [&] {
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  };
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (!line.empty() && line.size() + 1 + word.size() > width) endLine();
    // At width 4, "abcdefghij" gives lines "abcd" and "efgh"; "ij" stays in word and opens a line
    // that later words may join.
    for (; word.size() > width; word.remove_prefix(width)) {
      endLine();
      lines.emplace_back(word.substr(0, width));
    }
    // Blanks in a row yield empty words, which must not add a space.
    if (word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  endLine();
  return lines;
}

}  // namespace hosts
