/*
 * Checks the page accounting of pc::Ems: allocation, refusal, release and a missing driver.
 */
#include <gtest/gtest.h>

#include "pc/ems.h"

namespace {

TEST(Ems, hands_out_zeroed_pages_until_the_pool_is_empty) {
  pc::Ems ems(true, 10);
  const auto a = ems.allocate(4);
  const auto b = ems.allocate(4);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ems.freePages(), 2);
  // Of 10 pages, 4 + 4 are taken and 2 are left, so a request for 3 is refused whole.
  EXPECT_FALSE(ems.allocate(3));
  EXPECT_EQ(ems.freePages(), 2) << "a refused request took pages";
  std::uint8_t* page = ems.memory(*a, 3);
  for (int i = 0; i < pc::Ems::pageBytes; ++i) ASSERT_EQ(page[i], 0);
  // The pages of a handle lie one after the other.
  EXPECT_EQ(ems.memory(*a, 1), ems.memory(*a, 0) + pc::Ems::pageBytes);
  // A handle of 4 pages has pages 0 to 3.
  EXPECT_THROW(ems.memory(*a, 4), std::out_of_range);
}

TEST(Ems, gets_pages_back_on_release_and_reuses_handles) {
  pc::Ems ems(true, 8);
  const auto a = ems.allocate(8);
  ASSERT_TRUE(a);
  ems.release(*a);
  ems.release(*a);  // twice is harmless
  EXPECT_EQ(ems.freePages(), 8);
  EXPECT_EQ(ems.handlesInUse(), 0);
  const auto b = ems.allocate(8);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, *a);
}

TEST(Ems, without_a_driver_has_no_pages) {
  // The 2048 pages count for nothing without a driver.
  pc::Ems ems(false, 2048);
  EXPECT_FALSE(ems.driverPresent());
  EXPECT_EQ(ems.freePages(), 0);
  EXPECT_FALSE(ems.allocate(1));
}

}  // namespace
