#include "program/dialogue.h"

#include <optional>
#include <string_view>

#include "pc/machine.h"
#include "program/flow.h"
#include "program/number_item.h"
#include "program/reply_editor.h"
#include "program/text_item.h"

namespace program {
namespace {

constexpr std::string_view introduction[] = {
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

constexpr std::string_view fileNamePrompt = "Please state the bitmap file to load... ";
constexpr std::string_view qualityPrompt = "What quality would you like to use, from 1 to 8,...";

void printLine(std::string_view text) {
  pc::machine().print(text);
  pc::machine().newLine();
}

// Shows the prompt and reads one reply; Ctrl+C ends the run here.
std::string promptedReply(std::string_view prompt, pc::ReplyKind kind) {
  pc::machine().print(prompt);
  const EditedReply reply = editReply(kind);
  if (reply.ending == ReplyEnding::ctrlC) breakRun();
  return reply.text;
}

// An unusable reply: an empty row, the message if there is one, and "Redo from start".
void redoFromStart(std::string_view message) {
  pc::machine().newLine();
  if (!message.empty()) printLine(message);
  printLine(redoFromStartMessage);
}

}  // namespace

void printIntroduction() {
  for (std::string_view line : introduction) printLine(line);
}

std::string askFileName() {
  for (;;) {
    const TextItem item = readTextItem(promptedReply(fileNamePrompt, pc::ReplyKind::fileName));
    if (item.usable) return item.text;
    redoFromStart({});
  }
}

std::int16_t askQuality() {
  for (;;) {
    const NumberItem item = readNumberItem(promptedReply(qualityPrompt, pc::ReplyKind::text));
    // The walk over the picture is made for qualities 1 to 8 only; at 0 or below it would
    // never advance. Anything else is asked again like any other unusable reply.
    if (item.usable && item.value >= 1 && item.value <= 8) return item.value;
    redoFromStart(item.usable ? std::string_view{} : messageOf(item.error));
  }
}

std::string completeFileName(std::string name) {
  if (name.find(".bmp") == std::string::npos) name += ".bmp";
  return name;
}

}  // namespace program
