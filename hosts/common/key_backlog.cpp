/*
 * Keys on their way to the PC wait here in keys_ while its own queue is full, and go over in the
 * order they came. Typed keys, pastes and dropped file names all share that one line, and feed
 * moves it on as the PC reads, so it has to be called again while keys wait. A file dropped when
 * no file name is being asked for is held in keptDrop_ until feed finds such a reply open.
 */
#include "hosts/common/key_backlog.h"

#include <optional>
#include <string>
#include <system_error>

#include "hosts/common/dropped_file.h"
#include "hosts/common/pasted_text.h"
#include "pc/machine.h"

namespace hosts {

void KeyBacklog::deliver(const pc::Keystroke& key) {
  pc::Machine& pc = pc::machine();
  // A free place in the PC's queue is not enough: a key sent straight there while others wait in
  // keys_ would overtake them.
  if (keys_.empty() && pc.keys().size() < pc::KeyQueue::capacity) {
    pc.keyPressed(key);
  } else {
    keys_.push_back(key);
  }
}

void KeyBacklog::press(const std::optional<pc::Keystroke>& key) {
  if (!key) {
    pc::machine().keyPressed(std::nullopt);
    return;
  }
  // Both queues are emptied first, so Ctrl+C is read ahead of everything typed or pasted before
  // it.
  if (*key == pc::ctrlC) {
    keys_.clear();
    pc::machine().keys().clear();
  }
  deliver(*key);
}

bool KeyBacklog::type(const pc::Keystroke& key) {
  if (!keys_.empty()) {
    keys_.push_back(key);
    return true;
  }
  return pc::machine().keys().push(key);
}

bool KeyBacklog::feed() {
  bool fed = false;
  pc::Machine& pc = pc::machine();
  if (keptDrop_ && keys_.empty() && pc.keys().empty()) {
    const std::optional<pc::ReplyInEdit> reply = pc.replyInEdit();
    if (reply && reply->kind == pc::ReplyKind::fileName) {
      // The drop is taken out before it is typed, so a name that is refused is not tried again at
      // the next reply; typeName also calls feed itself.
      const KeptDrop drop = std::move(*keptDrop_);
      keptDrop_.reset();
      const Typed typed = typeName(drop, reply->room);
      if (typed.refused) pc.beep();
      fed = typed.input;
    }
  }
  while (!keys_.empty() && pc.keys().size() < pc::KeyQueue::capacity) {
    pc.keyPressed(keys_.front());
    keys_.pop_front();
    fed = true;
  }
  return fed;
}

KeyBacklog::Typed KeyBacklog::paste(std::string_view utf8) {
  const std::optional<pc::ReplyInEdit> reply = pc::machine().replyInEdit();
  if (!reply) return {};
  // A file manager's copied file pastes as its name: typed as a drop types it.
  if (reply->kind == pc::ReplyKind::fileName && keys_.empty()) {
    std::error_code ignored;
    if (const auto name = pastedFileReply(utf8, std::filesystem::current_path(ignored), reply->room)) {
      // Through uint8_t a code above 127 stays positive: where char is signed, byte 0x82 would
      // otherwise be -126, not 130.
      for (const char code : *name) keys_.push_back(pc::Keystroke{static_cast<std::uint8_t>(code), 0});
      return {feed(), false};
    }
  }
  Typed typed;
  for (const PastedKey& key : pastedKeys(utf8)) {
    if (key.keystroke) {
      keys_.push_back(*key.keystroke);
    } else {
      // The rest is still typed, so one paste can report both input and refused.
      typed.refused = true;
    }
  }
  typed.input = feed();
  return typed;
}

KeyBacklog::Typed KeyBacklog::typeDroppedFile(std::string_view path,
                                              const std::filesystem::path& currentDir) {
  const std::optional<pc::ReplyInEdit> reply = pc::machine().replyInEdit();
  if (!reply || reply->kind != pc::ReplyKind::fileName) {
    // A later drop replaces one still held.
    keptDrop_ = KeptDrop{std::string(path), currentDir};
    return {};
  }
  // Keys not yet read may end this reply (Enter) before the name's keys come, which would
  // then be typed into the next one: while any wait, the drop types nothing.
  if (!keys_.empty() || !pc::machine().keys().empty()) return {false, true};
  return typeName(KeptDrop{std::string(path), currentDir}, reply->room);
}

KeyBacklog::Typed KeyBacklog::typeName(const KeptDrop& drop, std::size_t room) {
  const std::optional<std::string> name = droppedFileReply(drop.path, drop.currentDir, room);
  if (!name) return {false, true};
  for (const char code : *name) keys_.push_back(pc::Keystroke{static_cast<std::uint8_t>(code), 0});
  return {feed(), false};
}

}  // namespace hosts
