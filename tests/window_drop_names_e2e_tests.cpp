// Files whose names have characters outside code page 437, dropped on the window as a file
// manager drops them (XDND): each types its short alias, and the run goes on to the mosaic.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/bitmap_files.h"
#include "support/capture_files.h"
#include "support/case_names.h"
#include "support/dialogue_screen.h"
#include "support/window_run.h"
#include "support/x11_requests.h"
#include "support/xdnd_source.h"

namespace {

using namespace std::chrono_literals;

struct DropCase {
  const char* name;
  const char* file;   // UTF-8, as Linux names it
  const char* alias;  // what the drop types
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class DroppedUntypableName : public support::WindowRun, public testing::WithParamInterface<DropCase> {
 protected:
  DroppedUntypableName() : WindowRun(support::Desktop::openbox) {}

  // Whether the console row whose pixels start at `top` shows exactly `text` and the cursor
  // behind it, as the window shows it now.
  bool rowShows(int top, const std::string& text) {
    const auto image = support::windowImage(xvfb_->display(), window_);
    if (!image || image->width < 640 || image->height < top + 16) return false;
    const int left = (image->width - 640) / 2;
    for (int cell = 0; cell < 80; ++cell) {
      bool inked = false;
      for (int y = top; y < top + 16 && !inked; ++y) {
        for (int x = cell * 8; x < cell * 8 + 8 && !inked; ++x) inked = image->at(left + x, y).r > 128;
      }
      const auto at = static_cast<std::size_t>(cell);
      const bool wanted = at == text.size() || (at < text.size() && text[at] != ' ');
      if (inked != wanted) return false;
    }
    return true;
  }

  bool awaitRow(int top, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline && mosaiko_->running()) {
      if (rowShows(top, text)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  static constexpr int nameRowTop = 9 * 16;
  unsigned long window_ = 0;
};

TEST_P(DroppedUntypableName, types_its_alias_and_runs_to_the_mosaic) {
  const std::filesystem::path file = work_ / GetParam().file;
  std::filesystem::copy_file(work_ / "logo.bmp", file);
  startMosaiko();
  window_ = awaitFocusedWindow();
  ASSERT_NE(window_, 0u) << "no focused window appeared; " << ending();
  ASSERT_TRUE(awaitRow(nameRowTop, support::namePrompt)) << "no question; " << ending();
  ASSERT_EQ(support::dropFile(xvfb_->display(), window_, file), "");
  ASSERT_TRUE(awaitRow(nameRowTop, support::namePrompt + GetParam().alias)) << ending();
  press("Return");
  type("3");
  press("Return");
  ASSERT_TRUE(awaitCapture("002.png")) << "no two-tone picture; " << ending();
  EXPECT_EQ(
      support::screenRows(captured("001.txt")),
      support::withIntroduction({support::namePrompt + GetParam().alias, support::qualityPrompt + "3"}));
  // The picture opened is the file dropped: its two tones, not a missing file's message.
  const auto shown = support::readPng(captured("002.png"));
  const auto logo = support::readFile(work_ / "logo.bmp");
  ASSERT_TRUE(shown && logo);
  ASSERT_EQ(shown->width * shown->height, 320 * 200);
  const std::vector<std::uint8_t> twoTone = support::twoToneOf(*logo);
  int differing = 0;
  for (int i = 0; i < 320 * 200; ++i) {
    differing +=
        (shown->at(i % 320, i / 320).r > 128) != (twoTone[static_cast<std::size_t>(i)] == support::ink);
  }
  EXPECT_EQ(differing, 0);
  press("space");
  ASSERT_TRUE(awaitCapture("003.png")) << "no mosaic; " << ending();
  press("space");
  expectQuietEnd(mosaiko_->waitFor(30s));
}

INSTANTIATE_TEST_SUITE_P(Names, DroppedUntypableName,
                         testing::Values(DropCase{"cyrillic", "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp",
                                                  "foto~1.bmp"},
                                         DropCase{"japanese", "\xE6\x97\xA5\xE6\x9C\xAC.bmp", "file~1.bmp"}),
                         support::nameOfCase);

}  // namespace
