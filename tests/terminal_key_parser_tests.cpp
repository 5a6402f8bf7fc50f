/*
 * Feeds terminal input to a TerminalKeyParser as byte strings and compares the keys that come
 * back, including input that must type nothing. One table of cases runs twice, first with each
 * case in a single read and then a byte at a time, and both runs expect the same keys. The tests
 * after it call feed, pending and flush in a set order to check what the parser carries between
 * reads: a cut sequence, half a character, an open paste or an open string. Because the parser
 * keeps that state, each case and each test starts with a new one.
 */
#include "hosts/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::TerminalKey;
using hosts::TerminalKeyParser;

TerminalKey key(std::uint8_t character, std::uint8_t scan) {
  return TerminalKey{pc::Keystroke{character, scan}, false};
}
TerminalKey key(pc::Keystroke keystroke) { return TerminalKey{keystroke, false}; }
// An editing key has character 0 and is told apart by its scan code alone. Alt with a letter is
// expected in the same form, so alt and x is character 0 with scan code 0x2D.
TerminalKey editingKey(std::uint8_t scan) { return key(0, scan); }
// A press that yields no keystroke is still an entry in the result. The unknown sequence ESC [99z
// expects one of these, whereas a focus report expects an empty list.
const TerminalKey noKeystroke{std::nullopt, false};
// The flag sets this apart from noKeystroke: the euro sign is a valid character that code page 437
// lacks, while a stray 0x80 is no character. Control bytes inside a paste, such as ESC and 0x03,
// are expected to be refused in this way too.
const TerminalKey refusedCharacter{std::nullopt, true};
const TerminalKey escape = key(pc::escapeKey);
const TerminalKey enter = key(pc::enterKey);

struct Case {
  const char* name;
  std::string bytes;
  std::vector<TerminalKey> keys;
};

// What a whole read gives, once any pending tail has been taken as it stands.
std::vector<TerminalKey> parseAll(TerminalKeyParser& parser, const std::string& bytes) {
  // The order matters: feed gives the finished keys first, then flush settles what is left. For a
  // lone ESC, feed gives nothing and flush gives the escape key.
  std::vector<TerminalKey> keys = parser.feed(bytes);
  for (const TerminalKey& k : parser.flush()) keys.push_back(k);
  return keys;
}

// The table is built on the first call and shared by both table tests, so a new row is tested
// whole and byte by byte.
const std::vector<Case>& cases() {
  // A hex escape takes in every hex digit that follows it, so a literal is split where the next
  // character is one: "\x80" "a" is two bytes, but "\x80a" would be a single escape too large for
  // a char.
  static const std::vector<Case> table = {
      {"printable ASCII", "aZ 9~", {key('a', 0), key('Z', 0), key(' ', 0), key('9', 0), key('~', 0)}},
      {"carriage return and line feed", "\r\n", {enter, enter}},
      {"tab", "\t", {key(pc::tabKey)}},
      {"delete and backspace", std::string("\x7f\x08"), {key(pc::backspaceKey), key(pc::backspaceKey)}},
      {"ctrl c", "\x03", {key(pc::ctrlC)}},
      {"ctrl a with its letter's scan code", "\x01", {key(1, 0x1E)}},
      {"arrows",
       "\x1b[D\x1b[C\x1b[A\x1b[B",
       {editingKey(pc::scan::left), editingKey(pc::scan::right), editingKey(pc::scan::up),
        editingKey(pc::scan::down)}},
      {"application cursor keys", "\x1bOD\x1bOC", {editingKey(pc::scan::left), editingKey(pc::scan::right)}},
      {"home in its forms",
       "\x1b[H\x1bOH\x1b[1~\x1b[7~",
       {editingKey(pc::scan::home), editingKey(pc::scan::home), editingKey(pc::scan::home),
        editingKey(pc::scan::home)}},
      {"end in its forms",
       "\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {editingKey(pc::scan::end), editingKey(pc::scan::end), editingKey(pc::scan::end),
        editingKey(pc::scan::end)}},
      {"insert and delete", "\x1b[2~\x1b[3~", {editingKey(pc::scan::insert), editingKey(pc::scan::del)}},
      {"an arrow with ctrl held", "\x1b[1;5C", {editingKey(pc::scan::right)}},
      {"f1 and f5", "\x1bOP\x1b[15~", {editingKey(0x3B), editingKey(0x3F)}},
      {"an unknown sequence is one press", "\x1b[99z", {noKeystroke}},
      {"alt with a letter", "\x1bx", {editingKey(0x2D)}},
      {"a lone escape", "\x1b", {escape}},
      {"two escapes", "\x1b\x1b", {escape, escape}},
      {"a utf-8 character of code page 437", "\xc3\xa9", {key(130, 0)}},
      {"a utf-8 character without a code", "\xe2\x82\xac", {refusedCharacter}},
      {"a stray continuation byte",
       "\x80"
       "a",
       {noKeystroke, key('a', 0)}},
      {"a device attributes reply is no key",
       "\x1b[?62;4;22c"
       "x",
       {key('x', 0)}},
      {"a graphics reply is no key",
       "\x1b_Gi=31;OK\x1b\\"
       "y",
       {key('y', 0)}},
      {"a focus report is no key", "\x1b[I\x1b[O", {}},
      {"a sixel geometry reply is no key",
       "\x1b[?2;0;1000;1000S"
       "x",
       {key('x', 0)}},
      {"window and cell size reports are no key", "\x1b[4;600;800t\x1b[6;16;8t", {}},
      {"a paste types its text", "\x1b[200~ab\x1b[201~c", {key('a', 0), key('b', 0), key('c', 0)}},
      {"a paste stops at its first line break and never presses enter",
       "\x1b[200~ab\r\ncd\n\x1b[201~\r",
       {key('a', 0), key('b', 0), enter}},
      {"a paste refuses what code page 437 lacks", "\x1b[200~\xe2\x82\xac\x1b[201~", {refusedCharacter}},
      {"a paste holds no keys of its own",
       "\x1b[200~\x1b[A\x03\x1b[201~",
       {refusedCharacter, key('[', 0), key('A', 0), refusedCharacter}},
      {"an empty paste", "\x1b[200~\x1b[201~", {}},
      // The terminal's strings, whatever opens and ends them, type nothing.
      {"an osc colour reply ended by st",
       "\x1b]11;rgb:0000/0000/0000\x1b\\"
       "x",
       {key('x', 0)}},
      {"an osc reply ended by bel", "\x1b]10;rgb:ffff/ffff/ffff\x07x", {key('x', 0)}},
      {"a dcs reply ended by st or bel", "\x1bP1$r0m\x1b\\\x1bP>|xterm(388)\x07x", {key('x', 0)}},
      {"an apc reply ended by bel", "\x1b_Gi=31;OK\x07x", {key('x', 0)}},
      {"a pm and a sos string", "\x1bXsos\x1b\\\x1b^pm\x07x", {key('x', 0)}},
      {"an empty string", "\x1b]\x1b\\\x1bP\x07x", {key('x', 0)}},
      {"an osc reply in its 8-bit form",
       "\x9d"
       "11;rgb:0000/0000/0000\x9cx",
       {key('x', 0)}},
      {"8-bit dcs, sos, pm and apc",
       "\x90q\x9c\x98s\x07\x9ep\x9c\x9f"
       "a\x1b\\x",
       {key('x', 0)}},
      {"0x9c inside a 7-bit string is its text, as in UTF-8",
       "\x1b]2;\xc5\x9c\x1b\\"
       "x",
       {key('x', 0)}},
      {"control bytes inside a string", "\x1b]2;a\r\n\x03\x7f\x1b\\x", {key('x', 0)}},
      {"cancel and substitute end a string", "\x1b]2;a\x18x\x1bPq\x1ay", {key('x', 0), key('y', 0)}},
      {"an escape that does not begin st cuts a string off and is read anew",
       "\x1b]11;rgb\x1b[Ax",
       {editingKey(pc::scan::up), key('x', 0)}},
      {"alt with the key of a string opener, alone", "\x1bX", {editingKey(0x2D)}},
  };
  return table;
}

TEST(TerminalKeyParser, turns_a_whole_read_into_its_keys) {
  for (const Case& c : cases()) {
    TerminalKeyParser parser;
    EXPECT_EQ(parseAll(parser, c.bytes), c.keys) << c.name;
  }
}

TEST(TerminalKeyParser, gives_the_same_keys_when_every_byte_comes_in_a_read_of_its_own) {
  for (const Case& c : cases()) {
    TerminalKeyParser parser;
    std::vector<TerminalKey> keys;
    for (const char byte : c.bytes) {
      for (const TerminalKey& k : parser.feed(std::string(1, byte))) keys.push_back(k);
    }
    // Flushing waits until the last byte is in. A flush after each byte would turn the ESC that
    // opens an arrow's sequence into a press of the escape key.
    for (const TerminalKey& k : parser.flush()) keys.push_back(k);
    // Split reads can only differ at an escape that nothing followed in time; none of the
    // cases has one but the lone ones at the end.
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(TerminalKeyParser, keeps_an_incomplete_sequence_for_the_next_read) {
  TerminalKeyParser parser;
  // The letter is complete and comes out at once; only the two bytes after it are held back.
  EXPECT_TRUE(parser.feed("a\x1b[").size() == 1);
  EXPECT_TRUE(parser.pending());
  // ESC [3 is still unfinished, since more digits could follow. The ~ in the next read makes it
  // the delete key, and the b after it is read as usual.
  EXPECT_EQ(parser.feed("3"), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.feed("~b"), (std::vector<TerminalKey>{editingKey(pc::scan::del), key('b', 0)}));
  EXPECT_FALSE(parser.pending());
}

TEST(TerminalKeyParser, keeps_half_a_utf8_character_for_the_next_read) {
  TerminalKeyParser parser;
  // 0xC3 opens a two-byte character, so it must be neither dropped nor reported as a stray byte
  // before 0xBC arrives.
  EXPECT_EQ(parser.feed("\xc3"), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.feed("\xbc"), std::vector<TerminalKey>{key(129, 0)});  // ü
}

TEST(TerminalKeyParser, takes_a_lone_escape_as_the_escape_key_only_when_no_more_bytes_come) {
  TerminalKeyParser parser;
  EXPECT_EQ(parser.feed("\x1b"), std::vector<TerminalKey>{});
  EXPECT_TRUE(parser.pending());
  // Here flush plays the part of the timeout: it decides that the ESC stands alone and leaves
  // nothing pending.
  EXPECT_EQ(parser.flush(), std::vector<TerminalKey>{escape});
  EXPECT_FALSE(parser.pending());
}

TEST(TerminalKeyParser, waits_for_the_end_of_a_paste_however_long_it_takes) {
  TerminalKeyParser parser;
  // The read stops inside the closing marker ESC [201~. The flush below must neither type the held
  // text nor break the marker, so that 1~ can still complete it.
  EXPECT_EQ(parser.feed("\x1b[200~ab\x1b[20"), std::vector<TerminalKey>{});
  EXPECT_FALSE(parser.pending()) << "no timeout may end a paste";
  EXPECT_EQ(parser.flush(), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.feed("1~x"), (std::vector<TerminalKey>{key('a', 0), key('b', 0), key('x', 0)}));
}

TEST(TerminalKeyParser, types_the_start_of_a_huge_paste_and_keeps_no_more_of_it) {
  TerminalKeyParser parser;
  EXPECT_EQ(parser.feed("\x1b[200~"), std::vector<TerminalKey>{});
  const std::string chunk(100000, 'y');
  // Twenty chunks make 2,000,000 bytes, and none of them gives a key before the closing marker
  // arrives.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(parser.feed(chunk), std::vector<TerminalKey>{});
  const std::vector<TerminalKey> keys = parser.feed("\x1b[201~");
  // Only the first 4096 characters are typed. The check is an assertion because front() on an
  // empty vector would be undefined.
  ASSERT_EQ(keys.size(), 4096u);
  EXPECT_EQ(keys.front(), key('y', 0));
}

TEST(TerminalKeyParser, keeps_a_terminal_string_open_past_a_timeout_and_holds_none_of_its_text) {
  TerminalKeyParser parser;
  // Text has followed the opener here. An opener with nothing after it is different: the table
  // expects ESC X alone to become alt and x once flushed.
  EXPECT_EQ(parser.feed("\x1b]11;rgb:00"), std::vector<TerminalKey>{});
  EXPECT_FALSE(parser.pending()) << "no timeout may end a string once its text has begun";
  EXPECT_EQ(parser.flush(), std::vector<TerminalKey>{});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(parser.feed(std::string(100000, 'y')), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.heldBytes(), 0u);
  // This ESC may begin the string's end or a new sequence, so nothing can be decided until the
  // next byte. The backslash then closes the string, and x is the first key typed.
  EXPECT_EQ(parser.feed("\x1b"), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.feed("\\x"), std::vector<TerminalKey>{key('x', 0)}) << "ST split between reads";
}

TEST(TerminalKeyParser, swallows_a_device_attributes_reply_split_across_reads) {
  TerminalKeyParser parser;
  // The two reads join into ESC [?64;1c. Its first half must not come out as an unknown press, and
  // its end must leave nothing pending.
  EXPECT_EQ(parser.feed("\x1b[?6"), std::vector<TerminalKey>{});
  EXPECT_EQ(parser.feed("4;1c"), std::vector<TerminalKey>{});
  EXPECT_FALSE(parser.pending());
}

}  // namespace
