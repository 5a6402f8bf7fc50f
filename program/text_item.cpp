#include "program/text_item.h"

namespace program {
namespace {

constexpr std::string_view blanks = " \t";

}  // namespace

TextItem readTextItem(std::string_view reply) {
  const std::size_t start = reply.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {true, {}};

  if (reply[start] == '"') {
    const std::size_t open = start + 1;
    const std::size_t close = reply.find('"', open);
    if (close == std::string_view::npos) return {true, std::string(reply.substr(open))};
    const bool onlyBlanksAfter = reply.find_first_not_of(blanks, close + 1) == std::string_view::npos;
    if (!onlyBlanksAfter) return {false, {}};
    return {true, std::string(reply.substr(open, close - open))};
  }

  // A comma would start a second item, and the reply holds only one.
  if (reply.find(',', start) != std::string_view::npos) return {false, {}};
  std::string_view item = reply.substr(start);
  // Tabs count as trailing blanks too, so that blanks around a name never reach the file name.
  item = item.substr(0, item.find_last_not_of(blanks) + 1);
  return {true, std::string(item)};
}

}  // namespace program
