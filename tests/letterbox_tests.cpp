/*
 * Checks the geometry that fits a source picture into an output of another shape. displayArea
 * places a centred 4:3 rectangle, prescaleFor picks whole-number enlargements of the source for
 * that rectangle, and sourcePointAt goes the other way, from an output position back to a source
 * pixel.
 */
#include "hosts/window/letterbox.h"

#include <gtest/gtest.h>

namespace {

using hosts::Area;
using hosts::Prescale;
using hosts::SourcePoint;

struct AreaCase {
  int outputWidth;
  int outputHeight;
  Area expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.outputWidth << "x" << c.outputHeight; }

class DisplayArea : public testing::TestWithParam<AreaCase> {};

TEST_P(DisplayArea, is_the_largest_centred_four_by_three_area) {
  EXPECT_EQ(hosts::displayArea(GetParam().outputWidth, GetParam().outputHeight), GetParam().expected);
}

// At 1000x600 the height limits: 600 * 4 / 3 is 800 wide, and the 200 left over are split into 100
// on each side. At 640x600 the width limits: 480 high, with 60 above and below. An empty output
// gives an empty area.
INSTANTIATE_TEST_SUITE_P(Outputs, DisplayArea,
                         testing::Values(AreaCase{640, 480, {0, 0, 640, 480}},
                                         AreaCase{1280, 960, {0, 0, 1280, 960}},
                                         AreaCase{1000, 600, {100, 0, 800, 600}},  // borders left and right
                                         AreaCase{640, 600, {0, 60, 640, 480}},    // borders above and below
                                         AreaCase{1920, 1080, {240, 0, 1440, 1080}},
                                         AreaCase{0, 0, {0, 0, 0, 0}}));

struct PrescaleCase {
  int sourceWidth;
  int sourceHeight;
  Area area;
  int maxTextureSize;
  Prescale expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const PrescaleCase& c, std::ostream* out) {
  *out << c.sourceWidth << "x" << c.sourceHeight << "_on_" << c.area.width << "x" << c.area.height
       << "_under_" << c.maxTextureSize;
}

class PrescaleFactors : public testing::TestWithParam<PrescaleCase> {};

// Width and height are scaled independently, each rounded up and never below 1. The texture limit
// wins over covering: 4000 / 320 would need 13, but only 6 times 320 fits into 2048, and likewise
// 10 times 200 instead of 15.
TEST_P(PrescaleFactors, are_the_smallest_whole_numbers_that_cover_the_area) {
  const PrescaleCase& c = GetParam();
  EXPECT_EQ(hosts::prescaleFor(c.sourceWidth, c.sourceHeight, c.area, c.maxTextureSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PrescaleFactors,
    testing::Values(PrescaleCase{320, 200, {0, 0, 640, 480}, 8192, {2, 3}},  // 2 wide, 2.4 high
                    PrescaleCase{640, 480, {0, 0, 640, 480}, 8192, {1, 1}},  // square pixels as they are
                    PrescaleCase{640, 400, {0, 0, 640, 480}, 8192, {1, 2}},  // the text screen stretched
                    PrescaleCase{640, 480, {0, 0, 1000, 750}, 8192, {2, 2}},
                    PrescaleCase{
                        320, 200, {0, 0, 4000, 3000}, 2048, {6, 10}},  // held within the texture limit
                    PrescaleCase{320, 200, {0, 0, 100, 75}, 8192, {1, 1}}));

// The area's offset is taken off before scaling, and fractions are dropped: 899 gives 799 * 320 /
// 800 = 319.6, hence 319, the last column.
TEST(SourcePoint, maps_the_corners_of_the_area_to_the_corners_of_the_source) {
  const Area area{100, 0, 800, 600};
  EXPECT_EQ(hosts::sourcePointAt(100, 0, area, 320, 200), (SourcePoint{0, 0}));
  EXPECT_EQ(hosts::sourcePointAt(899, 599, area, 320, 200), (SourcePoint{319, 199}));
  EXPECT_EQ(hosts::sourcePointAt(500, 300, area, 320, 200), (SourcePoint{160, 100}));
}

// x 10 lies left of the area and becomes column 0, while y 300 is inside and still scales to 240.
TEST(SourcePoint, clamps_points_on_the_borders_to_the_nearest_edge) {
  const Area area{100, 0, 800, 600};
  EXPECT_EQ(hosts::sourcePointAt(10, 300, area, 640, 480), (SourcePoint{0, 240}));
  EXPECT_EQ(hosts::sourcePointAt(990, 700, area, 640, 480), (SourcePoint{639, 479}));
}

// With zero width and height there is no edge to clamp to and no ratio to scale by.
TEST(SourcePoint, is_nothing_without_an_area) {
  EXPECT_FALSE(hosts::sourcePointAt(5, 5, Area{}, 320, 200).has_value());
}

}  // namespace
