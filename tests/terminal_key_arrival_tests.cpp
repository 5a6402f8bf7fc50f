/*
 * Gives hosts::keyArrivalIn the bytes a terminal might have sent and checks whether it finds a
 * key, nothing, or input still under way. The table at the end holds the cases, and the
 * parameterized fixture runs each row as a test of its own.
 */
#include "hosts/terminal/key_arrival.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using hosts::KeyArrival;

// `settled` decides the case of a lone ESC: moreSoon while false, key once true. A reply string or
// paste left open stays `more` even when it is true.
struct ArrivalCase {
  const char* name;
  std::string bytes;
  bool settled;
  KeyArrival arrival;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArrivalCase.
void PrintTo(const ArrivalCase& c, std::ostream* out) { *out << c.name; }

class KeyArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(KeyArrivalTest, tells_a_key_press_from_the_terminal_s_replies) {
  const ArrivalCase& c = GetParam();
  EXPECT_EQ(hosts::keyArrivalIn(c.bytes, c.settled), c.arrival);
}

// The last argument makes `name` the test's suffix, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyArrivalTest,
    ::testing::Values(ArrivalCase{"no_bytes", "", false, KeyArrival::nothing},
                      ArrivalCase{"a_letter", "b", false, KeyArrival::key},
                      ArrivalCase{"a_key_without_a_character", "\x1b[15~", false, KeyArrival::key},
                      // mlterm's answers to the limits asked again after a resize, its sixel one refused.
                      ArrivalCase{
                          "replies_to_the_limits_query",
                          "\x1b[?1;3;0S\x1b[4;779;1080t\x1b[6;19;10t\x1b[?63;1;2;3;4;6;7;15;18;22;29c", false,
                          KeyArrival::nothing},
                      ArrivalCase{"a_key_after_replies",
                                  "\x1b[?1;3;0S\x1b[?63;1c"
                                  "b",
                                  false, KeyArrival::key},
                      ArrivalCase{"an_escape_that_may_go_on", "\x1b", false, KeyArrival::moreSoon},
                      ArrivalCase{"an_escape_that_nothing_followed", "\x1b", true, KeyArrival::key},
                      ArrivalCase{"a_reply_string_still_open", "\x1bP1$r2 q", true, KeyArrival::more},
                      ArrivalCase{"a_reply_string_closed", "\x1bP1$r2 q\x1b\\", false, KeyArrival::nothing},
                      ArrivalCase{"a_paste_still_open", "\x1b[200~ab", true, KeyArrival::more},
                      ArrivalCase{"a_paste_closed", "\x1b[200~ab\x1b[201~", false, KeyArrival::key}),
    [](const ::testing::TestParamInfo<ArrivalCase>& param) { return std::string(param.param.name); });

}  // namespace
