#pragma once
// Reads a reply as one text item: the file name the user typed, in code page 437 bytes.

#include <string>
#include <string_view>

namespace program {

struct TextItem {
  bool usable = false;  // false: the reply must be asked again ("Redo from start")
  std::string text;
};

// Blanks (space, tab) before the item are skipped. A double quote opens an item that runs,
// unchanged, to the next double quote or to the end of the reply; only blanks may follow the
// closing quote. Otherwise the item runs to the first comma or the end, and the blanks at its
// end are dropped; a comma makes the reply unusable. A blank or empty reply is the empty text.
TextItem readTextItem(std::string_view reply);

}  // namespace program
