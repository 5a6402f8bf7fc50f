/*
 * Supplies both sides of a console comparison: the rows a test expects and the rows a capture
 * holds. Expected rows are a test's own rows behind the fixed introduction, and captured rows are
 * read from a text file and trimmed at the end only, so blank rows in between still count.
 */
#include "support/dialogue_screen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/capture_files.h"

namespace support {

const std::vector<std::string> introductionRows = {
    "This program draws a bitmap using only ascii characters. It reads",
    "any bitmap file that has been saved in 256 colour mode. It has a",
    "variable quality algorthym built in. You can choose from the",
    "highest quality, 1, to the lowest quality 8. The lowest quality",
    "is where a full 8*8 ascii block is used. The highest quality is",
    "where only a 2*2 section of the ascii block is used. Note that as",
    "you use a smaller section, it takes longer to process.",
    "",
    "",
};
const std::string namePrompt = "Please state the bitmap file to load... ";
const std::string qualityPrompt = "What quality would you like to use, from 1 to 8,...";
const std::string bareNamePrompt = "Please state the bitmap file to load...";

std::vector<std::string> withIntroduction(std::vector<std::string> rows) {
  // The introduction is nine rows, seven of text and two blank, so the caller's first row becomes
  // the tenth. With no rows given, the result ends in two blank rows, which screenRows would have
  // trimmed.
  rows.insert(rows.begin(), introductionRows.begin(), introductionRows.end());
  return rows;
}

std::vector<std::string> screenRows(const std::filesystem::path& file) {
  const auto text = readFile(file);
  // This check doesn't stop the function: a missing file fails the test and then reads as no rows.
  EXPECT_TRUE(text) << file << " is missing";
  std::vector<std::string> rows;
  std::istringstream in(text.value_or(""));
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace support
