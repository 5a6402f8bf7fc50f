#pragma once
// What the end-to-end tests expect of the console: the program's own texts, written out
// here once, and the rows of a captured text screen to compare them with.

#include <filesystem>
#include <string>
#include <vector>

namespace support {

extern const std::vector<std::string> introductionRows;
extern const std::string namePrompt;     // ends in a blank
extern const std::string qualityPrompt;  // ends in the three dots
// The file-name prompt as a captured row shows it, without its trailing blank.
extern const std::string bareNamePrompt;

// The introduction followed by `rows`.
std::vector<std::string> withIntroduction(std::vector<std::string> rows);
// The rows of a captured NNN.txt, without the blank rows at its end.
std::vector<std::string> screenRows(const std::filesystem::path& file);

}  // namespace support
