// The tests' own X servers, on display numbers of the range MOSAIKO_TEST_DISPLAYS sets.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/child_process.h"
#include "support/xvfb_session.h"

namespace {

// Sets the variable for one test and puts back what it held.
class DisplayRangeVariable {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  explicit DisplayRangeVariable(const std::string& value) {
    if (const char* old = getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~DisplayRangeVariable() {
    // An empty saved_ means the variable was not set at all, which differs from set to an empty
    // string, so it is removed again.
    if (saved_) {
      setenv(name, saved_->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A copy would restore the variable a second time, at the wrong moment.
  DisplayRangeVariable(const DisplayRangeVariable&) = delete;
  DisplayRangeVariable& operator=(const DisplayRangeVariable&) = delete;

 private:
  static constexpr const char* name = "MOSAIKO_TEST_DISPLAYS";
  std::optional<std::string> saved_;
};

// Drops the leading colon: ":500" gives 500.
int numberOf(const std::string& display) { return std::stoi(display.substr(1)); }

class XvfbSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  }
};

TEST_F(XvfbSessionTest, takes_a_number_of_the_range_the_variable_sets_and_passes_over_one_taken) {
  std::optional<int> first;
  {
    const DisplayRangeVariable range("500-539");
    support::XvfbSession x;
    ASSERT_TRUE(x.ready()) << x.problem();
    EXPECT_GE(numberOf(x.display()), 500);
    EXPECT_LE(numberOf(x.display()), 539);
    first = numberOf(x.display());
    // A range that starts at the number just taken: the next server takes another one.
    const DisplayRangeVariable next(std::to_string(*first) + "-" + std::to_string(*first + 20));
    // x is still running and holds the range's first number. If that is 500, the range is 500-520
    // and y must land on 501 to 520. On leaving the block, next puts back "500-539" before range
    // restores the outer value.
    support::XvfbSession y;
    ASSERT_TRUE(y.ready()) << y.problem();
    EXPECT_NE(y.display(), x.display());
    EXPECT_GT(numberOf(y.display()), *first);
    EXPECT_LE(numberOf(y.display()), *first + 20);
  }
}

TEST_F(XvfbSessionTest, says_what_is_wrong_with_a_range_that_is_none) {
  // No number, reversed ends, a missing end, a missing start, trailing text and a lone number.
  for (const char* value : {"abc", "200-100", "100-", "-100", "100-200x", "70000"}) {
    SCOPED_TRACE(value);
    // Set before the session is built and restored at the end of each pass, so no value leaks into
    // the next.
    const DisplayRangeVariable range(value);
    support::XvfbSession x;
    EXPECT_FALSE(x.ready());
    EXPECT_EQ(x.problem(), "MOSAIKO_TEST_DISPLAYS=" + std::string(value) +
                               " is no range of display numbers such as 100-199");
  }
}

}  // namespace
