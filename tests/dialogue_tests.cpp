// The dialogue's two questions and the completion of the file name, run on the PC with a
// script of typed keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/reset.h"
#include "pc/machine.h"
#include "program/dialogue.h"
#include "program/flow.h"
#include "support/scripted_host.h"

namespace {

TEST(CompleteFileName, appends_bmp_unless_those_exact_bytes_stand_anywhere) {
  struct Case {
    const char* typed;
    const char* opened;
  };
  const Case cases[] = {
      {"", ".bmp"},
      {"picture", "picture.bmp"},
      {"PIC.BMP", "PIC.BMP.bmp"},  // the test is case-sensitive
      {"a.bmpx", "a.bmpx"},
      {"x.bmp.old", "x.bmp.old"},
      {"x.bmp", "x.bmp"},
      {".bm", ".bm.bmp"},
      {"dir.bmp/pic", "dir.bmp/pic"},
  };
  for (const auto& c : cases) EXPECT_EQ(program::completeFileName(c.typed), c.opened) << c.typed;
}

class AskQuality : public ::testing::Test {
 protected:
  std::int16_t ask(const std::string& keys) {
    host_ = support::ScriptedHost{};
    host_.type(keys);
    gfx::resetPcAndKit();
    pc::machine().attach(&host_);
    pc::machine().setMode(pc::VideoMode::console);
    return program::askQuality();
  }
  // How often the screen says "Redo from start".
  static int redos() {
    int count = 0;
    const pc::TextGrid& grid = pc::machine().text();
    for (int r = 0; r < grid.rows(); ++r) { count += grid.row(r).substr(0, 15) == "Redo from start" ? 1 : 0; }
    return count;
  }
  void TearDown() override { pc::machine().attach(nullptr); }
  support::ScriptedHost host_;
};

TEST_F(AskQuality, takes_a_quality_from_1_to_8_at_the_first_reply) {
  struct Case {
    const char* reply;
    std::int16_t quality;
  };
  const Case cases[] = {{"3\n", 3},  {"  3  \n", 3}, {"3.5\n", 4}, {"2.5\n", 2}, {"&H5\n", 5},
                        {"5%\n", 5}, {"8\n", 8},     {"1\n", 1},   {"+7#\n", 7}, {"8.5\n", 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(ask(c.reply), c.quality) << c.reply;
    EXPECT_EQ(redos(), 0) << c.reply;
  }
}

TEST_F(AskQuality, asks_again_for_a_quality_outside_1_to_8_and_never_returns_it) {
  // "1 2" reads as 12 and an empty reply as 0: usable numbers, but not qualities.
  for (const char* refused : {"\n", "0\n", "9\n", "-1\n", "1 2\n", "&HFFFF\n", "0.4\n", "8.6\n"}) {
    EXPECT_EQ(ask(std::string(refused) + "6\n"), 6) << refused;
    EXPECT_EQ(redos(), 1) << refused;
  }
}

TEST_F(AskQuality, ends_the_run_when_the_keys_run_out_while_asking) {
  EXPECT_THROW(ask("0\n"), pc::PowerOff);
}

}  // namespace
