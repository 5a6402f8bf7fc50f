// Reading what tmux says of its client's terminal.
#include "hosts/terminal/tmux_client.h"

#include <gtest/gtest.h>

namespace {

// A feature counts only as a whole entry between commas, so "sixels" and "nosixel" do not. The
// list may come bare or with a newline at its end.
TEST(TmuxClient, shows_sixel_only_where_its_features_name_sixel) {
  struct Case {
    const char* features;
    bool sixel;
  };
  for (const Case c : {Case{"256,bpaste,RGB,sixel,strikethrough,title\n", true}, Case{"sixel", true},
                       Case{"256,bpaste,RGB,title\n", false}, Case{"sixels,nosixel", false}, Case{"", false},
                       Case{"\n", false}}) {
    EXPECT_EQ(hosts::featuresHoldSixel(c.features), c.sixel) << c.features;
  }
}

}  // namespace
