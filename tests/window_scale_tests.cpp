/*
 * Checks the arithmetic that picks a window's whole-number enlargement, using plain values so that
 * no display is needed. The three functions under test fit together by their types: xftDpi takes a
 * number out of X resource text, desktopScale weighs such a number against two text settings, and
 * windowScale combines a desktop scale with the usable area. Each is tested apart, so a failure
 * points at one step.
 */
#include "hosts/window/window_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/window/display_probe.h"
#include "support/case_names.h"

namespace {

struct WindowScaleCase {
  const char* name;
  int usableWidth;
  int usableHeight;
  // The desktop's own enlargement, which can raise the result above what two thirds of the area
  // gives.
  int desktopScale;
  int expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const WindowScaleCase& c, std::ostream* out) { *out << c.name; }

class WindowScale : public testing::TestWithParam<WindowScaleCase> {};

TEST_P(WindowScale, is_the_largest_multiple_in_two_thirds_of_the_desktop_or_the_desktop_s_own) {
  const WindowScaleCase& c = GetParam();
  EXPECT_EQ(hosts::windowScale(c.usableWidth, c.usableHeight, c.desktopScale), c.expected);
}

// At 1920x1080 two thirds of the height is 720, room for 480 once, yet a desktop scale of 2 lifts
// the result to 2, as 960 rows still fit. An area too small for one screen, or reported as 0x0,
// still gives 1, so the scale never reaches zero in these cases.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowScale,
                         testing::Values(WindowScaleCase{"plain_1024x768", 1024, 768, 1, 1},
                                         WindowScaleCase{"full_hd_under_a_panel", 1920, 1050, 1, 1},
                                         WindowScaleCase{"wqhd", 2560, 1440, 1, 2},
                                         // Two thirds of 2160 is 1440, three times 480.
                                         WindowScaleCase{"uhd", 3840, 2160, 1, 3},
                                         WindowScaleCase{"uhd_at_twice_the_dpi", 3840, 2160, 2, 3},
                                         WindowScaleCase{"full_hd_at_twice_the_dpi", 1920, 1080, 2, 2},
                                         // Three times would not fit on the screen at all.
                                         WindowScaleCase{"full_hd_at_three_times_the_dpi", 1920, 1080, 3, 2},
                                         WindowScaleCase{"smaller_than_the_pc_s_screen", 800, 400, 2, 1},
                                         WindowScaleCase{"unknown", 0, 0, 1, 1}),
                         support::nameOfCase);

struct DesktopScaleCase {
  const char* name;
  // Kept as text because rejecting malformed numbers is part of what is tested; nullopt stands for
  // a setting that is absent.
  std::optional<std::string> gdkScale;
  std::optional<std::string> qtScaleFactor;
  std::optional<double> xftDpi;
  int expected;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const DesktopScaleCase& c, std::ostream* out) { *out << c.name; }

class DesktopScale : public testing::TestWithParam<DesktopScaleCase> {};

TEST_P(DesktopScale, comes_from_gdk_then_qt_then_xft_dpi) {
  const DesktopScaleCase& c = GetParam();
  EXPECT_EQ(hosts::desktopScale(c.gdkScale, c.qtScaleFactor, c.xftDpi), c.expected);
}

// Dots per inch count against 96, so 120 is 1.25 and gives 1, while a factor of 1.75 gives 2. A
// valid "1" from the first setting still beats a later "2", but unusable text falls through to the
// next source, and to 1 at the end.
INSTANTIATE_TEST_SUITE_P(
    Settings, DesktopScale,
    testing::Values(DesktopScaleCase{"none", std::nullopt, std::nullopt, std::nullopt, 1},
                    DesktopScaleCase{"xft_dpi_96", std::nullopt, std::nullopt, 96.0, 1},
                    DesktopScaleCase{"xft_dpi_192", std::nullopt, std::nullopt, 192.0, 2},
                    DesktopScaleCase{"xft_dpi_288", std::nullopt, std::nullopt, 288.0, 3},
                    DesktopScaleCase{"xft_dpi_120_rounds_down", std::nullopt, std::nullopt, 120.0, 1},
                    DesktopScaleCase{"gdk_before_xft", "3", std::nullopt, 192.0, 3},
                    DesktopScaleCase{"qt_rounded", std::nullopt, "1.75", std::nullopt, 2},
                    DesktopScaleCase{"gdk_before_qt", "1", "2", std::nullopt, 1},
                    DesktopScaleCase{"no_number_is_passed_over", "two", "", 192.0, 2},
                    DesktopScaleCase{"a_trailing_word_is_no_number", "2x", std::nullopt, std::nullopt, 1},
                    DesktopScaleCase{"nothing_or_absurdly_much", "0", "1000", std::nullopt, 1}),
    support::nameOfCase);

TEST(XftDpi, is_read_from_the_resources_as_xrdb_loads_them) {
  EXPECT_EQ(hosts::xftDpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"),
            std::optional<double>(192.0));
  EXPECT_EQ(hosts::xftDpi("Xft.dpi: 144.5\n"), std::optional<double>(144.5));
  // A wildcard resource that ends in dpi counts as well.
  EXPECT_EQ(hosts::xftDpi("*dpi: 288\n"), std::optional<double>(288.0));
  // A matching name with a value that is no number gives nullopt, not zero, so desktopScale can
  // treat it as unset.
  EXPECT_EQ(hosts::xftDpi("Xft.dpi: high\n"), std::nullopt);
  EXPECT_EQ(hosts::xftDpi("XTerm*faceSize: 12\n"), std::nullopt);
  EXPECT_EQ(hosts::xftDpi(""), std::nullopt);
}

}  // namespace
