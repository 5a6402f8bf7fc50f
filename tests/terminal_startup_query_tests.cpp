// Reading the replies to the terminal host's start-up query out of what the terminal sent,
// keys typed meanwhile left in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/startup_query.h"
#include "support/case_names.h"

namespace {

using hosts::PixelSize;
using hosts::StartupReplies;

// `left` is what must remain of `input` once the replies are taken out.
struct Case {
  const char* name;
  std::string input;
  StartupReplies replies;
  std::string left;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StartupQueryReplies : public testing::TestWithParam<Case> {};

// takeStartupReplies() edits the string it is given, so it works on a copy and the shared table
// stays as it is.
TEST_P(StartupQueryReplies, are_read_and_taken_out_of_the_input) {
  const Case& c = GetParam();
  std::string input = c.input;
  StartupReplies replies;
  hosts::takeStartupReplies(input, replies);
  EXPECT_EQ(replies, c.replies);
  EXPECT_EQ(input, c.left);
}

// The flag says that an answer came at all, with or without sixel among its attributes. The
// builders for fuller sets of replies start from this one.
StartupReplies deviceAttributes(bool sixel) {
  StartupReplies r;
  r.deviceAttributes = true;
  r.sixel = sixel;
  return r;
}

// The replies ending in t give the height first: 4;1000;1300 is an area 1300 wide and 1000 high,
// and 6;20;10 a cell of 10x20. The sixel limit, ending in S, gives the width first.
StartupReplies xtermAsVt340() {
  StartupReplies r = deviceAttributes(true);
  r.sixelLimit = PixelSize{1000, 1000};
  r.textArea = PixelSize{1300, 1000};
  r.cell = PixelSize{10, 20};
  return r;
}

// Graphics count only when the answer carries the number 31 and OK; a refusal or another number
// leaves the flag unset.
StartupReplies kitty() {
  StartupReplies r = deviceAttributes(false);
  r.kittyGraphics = true;
  r.cell = PixelSize{9, 18};
  return r;
}

// For input that is incomplete, reports a failure or gives no usable size.
StartupReplies nothing() { return StartupReplies{}; }

// The style is the number before " q"; the digit after ESC P may be 1 or 0, as terminals differ
// there.
StartupReplies cursorStyle(int style) {
  StartupReplies r = deviceAttributes(false);
  r.cursorStyle = style;
  return r;
}

// The device attributes stay unset, as a limit alone does not close the dialogue.
StartupReplies sixelLimitOnly(PixelSize limit) {
  StartupReplies r;
  r.sixelLimit = limit;
  return r;
}

// Three outcomes are kept apart. A complete reply is taken out even when its content is of no use,
// as with a width of 99999999 or style 17, and then sets nothing. An incomplete one stays, so that
// bytes read later can finish it. Sequences that are no replies to the query stay among the keys,
// in their order.
const Case cases[] = {
    {"sixel_in_device_attributes", "\x1b[?62;4;22c", deviceAttributes(true), ""},
    {"device_attributes_after_typed_keys", "ab\x1b[?1;2c", deviceAttributes(false), "ab"},
    {"fourteen_and_forty_four_are_not_four", "\x1b[?64;14;44c", deviceAttributes(false), ""},
    {"sixel_alone", "\x1b[?4c", deviceAttributes(true), ""},
    {"incomplete_device_attributes_stay", "\x1b[?62;4", nothing(), "\x1b[?62;4"},
    {"keys_around_a_broken_reply_stay", "\x1b[A\x1b[?6;4x\x1b[?6c", deviceAttributes(false),
     "\x1b[A\x1b[?6;4x"},
    {"xterm_as_a_vt340", "\x1b[?2;0;1000;1000S\x1b[4;1000;1300t\x1b[6;20;10t\x1b[?63;1;2;4;6c",
     xtermAsVt340(), ""},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c", kitty(), ""},
    {"kitty_refusing_the_query", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", deviceAttributes(false), ""},
    {"another_image_s_answer", "\x1b_Gi=3;OK\x1b\\\x1b[?62;c", deviceAttributes(false), ""},
    {"incomplete_graphics_answer_stays", "\x1b_Gi=31;OK\x1b", nothing(), "\x1b_Gi=31;OK\x1b"},
    {"failed_sixel_geometry", "\x1b[?2;3;0S", nothing(), ""},
    {"sixel_geometry_of_no_size", "\x1b[?2;0;0;0S", nothing(), ""},
    {"huge_sixel_geometry", "\x1b[?2;0;99999999;1000S", nothing(), ""},
    {"sixel_geometry_among_keys", "x\x1b[?2;0;1920;1080Sy", sixelLimitOnly({1920, 1080}), "xy"},
    {"cursor_style_as_xterm_reports_it", "\x1bP1$r2 q\x1b\\\x1b[?1;2c", cursorStyle(2), ""},
    {"cursor_style_as_dec_documents_it", "\x1bP0$r5 q\x1b\\\x1b[?1;2c", cursorStyle(5), ""},
    {"cursor_style_not_known", "\x1bP0$r\x1b\\\x1b[?1;2c", deviceAttributes(false), ""},
    {"cursor_style_past_any_style", "\x1bP1$r17 q\x1b\\\x1b[?1;2c", deviceAttributes(false), ""},
    {"another_setting_s_status", "\x1bP1$r0m\x1b\\\x1b[?1;2c", deviceAttributes(false), ""},
    {"other_device_control_strings_stay", "\x1bP>|xterm\x1b\\\x1b[?1;2c", deviceAttributes(false),
     "\x1bP>|xterm\x1b\\"},
    {"incomplete_cursor_style_stays", "\x1bP1$r2 q\x1b", nothing(), "\x1bP1$r2 q\x1b"},
    {"other_sequences_stay", "\x1b[1;5C\x1b[?1;2$y\x1b[3t", nothing(), "\x1b[1;5C\x1b[?1;2$y\x1b[3t"},
};
// The names become part of the tests' names, where GoogleTest accepts only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Cases, StartupQueryReplies, testing::ValuesIn(cases), support::nameOfCase);

// A terminal answers in the order it was asked, so the device attributes' reply means that no
// other is still to come. The last place where that query occurs must therefore be exactly its own
// length before the end.
TEST(StartupQuery, asks_device_attributes_last_so_that_its_reply_closes_the_others) {
  for (const bool multiplexer : {false, true}) {
    SCOPED_TRACE(multiplexer);
    for (const std::string& query : {hosts::startupQuery(multiplexer), hosts::limitsQuery()}) {
      EXPECT_EQ(query.rfind(hosts::deviceAttributesQuery),
                query.size() - hosts::deviceAttributesQuery.size());
      EXPECT_NE(query.find(hosts::sixelGeometryQuery), std::string::npos);
    }
    // An application program command, which only the graphics query is, and a device
    // control string, which only the cursor style query is.
    const std::string query = hosts::startupQuery(multiplexer);
    // Outside a multiplexer the graphics query opens the whole query, at position 0; inside one it
    // is left out, as is the cursor style query.
    EXPECT_EQ(query.find("\x1b_"), multiplexer ? std::string::npos : 0u);
    EXPECT_EQ(query.find("\x1bP") == std::string::npos, multiplexer);
  }
  // Looks for the bare letters, which is stricter than looking for the sequences: neither a
  // graphics nor a cursor style query can be in it.
  EXPECT_EQ(hosts::limitsQuery().find_first_of("_P"), std::string::npos);
}

// A null pointer stands for an unset variable, and an empty TMUX or STY counts the same. Any one
// sign is enough: the name in TERM, or either variable with a value while TERM names an xterm.
TEST(StartupQuery, knows_when_it_runs_inside_a_multiplexer) {
  struct Place {
    const char* term;
    const char* tmux;
    const char* sty;
    bool multiplexer;
  };
  for (const Place place :
       {Place{"xterm-256color", nullptr, nullptr, false}, Place{"xterm-kitty", "", "", false},
        Place{nullptr, nullptr, nullptr, false}, Place{"screen", nullptr, nullptr, true},
        Place{"tmux-256color", nullptr, nullptr, true},
        Place{"xterm-256color", "/tmp/tmux-0/default,1234,0", nullptr, true},
        Place{"xterm-256color", nullptr, "1234.pts-0.host", true}}) {
    SCOPED_TRACE(place.term ? place.term : "no TERM");
    EXPECT_EQ(hosts::insideMultiplexer(place.term, place.tmux, place.sty), place.multiplexer);
  }
}

}  // namespace
