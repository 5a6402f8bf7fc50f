#include "hosts/common/key_backlog.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "support/temp_dir.h"

namespace {

// A file-name reply being edited, as the dialogue's first question has it.
struct DroppedFile : testing::Test {
  DroppedFile() {
    gfx::resetPcAndKit();
    pc::machine().setLineInput(true);
    pc::machine().describeReply(pc::ReplyInEdit{pc::ReplyKind::fileName, 40});
  }
  ~DroppedFile() override { pc::machine().setLineInput(false); }

  static std::string queued() {
    std::string text;
    while (const auto key = pc::machine().keys().pop()) text += static_cast<char>(key->character);
    return text;
  }

  hosts::KeyBacklog backlog;
  support::TempDir dir;
};

TEST_F(DroppedFile, types_its_name_when_no_key_waits_before_it) {
  const hosts::KeyBacklog::Typed typed = backlog.typeDroppedFile((dir / "logo.bmp").string(), dir.path());
  EXPECT_TRUE(typed.input);
  EXPECT_FALSE(typed.refused);
  EXPECT_EQ(queued(), "logo.bmp");
}

// Enter, still unread, ends the file name first: the name would go into the next reply.
TEST_F(DroppedFile, types_nothing_and_beeps_while_keys_wait_that_may_end_the_reply) {
  ASSERT_TRUE(pc::machine().keys().push(pc::Keystroke{13, 0x1c}));
  const hosts::KeyBacklog::Typed typed = backlog.typeDroppedFile((dir / "logo.bmp").string(), dir.path());
  EXPECT_FALSE(typed.input);
  EXPECT_TRUE(typed.refused);
  EXPECT_EQ(queued(), "\r");
  EXPECT_TRUE(backlog.empty());
}

// A paste longer than the queue leaves keys behind; Ctrl+C discards them and the queue, and
// is itself the one key left, as a break is.
TEST_F(DroppedFile, ctrl_c_discards_what_was_typed_ahead_and_arrives_alone) {
  backlog.paste(std::string(40, 'x'));
  ASSERT_FALSE(backlog.empty());
  backlog.press(pc::ctrlC);
  EXPECT_TRUE(backlog.empty());
  const auto key = pc::machine().keys().pop();
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, pc::ctrlC);
  EXPECT_FALSE(pc::machine().keys().pop());
}

// Dropped before the file name is asked for (the introduction, a key wait), a file is typed
// when the question comes; the last one dropped is the one kept.
TEST_F(DroppedFile, is_kept_for_the_file_name_question_when_dropped_before_it) {
  pc::machine().setLineInput(false);
  ASSERT_FALSE(pc::machine().replyInEdit());
  EXPECT_FALSE(backlog.typeDroppedFile((dir / "first.bmp").string(), dir.path()).refused);
  EXPECT_FALSE(backlog.typeDroppedFile((dir / "logo.bmp").string(), dir.path()).refused);
  EXPECT_TRUE(backlog.keepsDrop());
  EXPECT_FALSE(backlog.feed());
  EXPECT_EQ(queued(), "");
  // At the quality question it is still kept.
  pc::machine().setLineInput(true);
  pc::machine().describeReply(pc::ReplyInEdit{pc::ReplyKind::text, 40});
  EXPECT_FALSE(backlog.feed());
  EXPECT_EQ(queued(), "");
  pc::machine().describeReply(pc::ReplyInEdit{pc::ReplyKind::fileName, 40});
  EXPECT_TRUE(backlog.feed());
  EXPECT_FALSE(backlog.keepsDrop());
  EXPECT_EQ(queued(), "logo.bmp");
}

}  // namespace
