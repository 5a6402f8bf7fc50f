// The frames the terminal host sends while the mosaic is built at full speed, read on a
// pseudo-terminal of the test's own: none of them is sent only to be drawn over by the next.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pc/cp437.h"
#include "support/eventually.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view beginFrame = "\x1b[?2026h";

using support::eventually;

// The cells a frame writes: characters placed by cursor positioning (ESC [ row ; column H),
// every other control sequence skipped.
std::set<std::pair<int, int>> cellsWritten(std::string_view frame) {
  std::set<std::pair<int, int>> cells;
  int row = 0;
  int column = 0;
  while (!frame.empty()) {
    if (frame.front() == '\x1b') {
      std::size_t end = 2;
      while (end < frame.size() && !(frame[end] >= 0x40 && frame[end] <= 0x7E)) ++end;
      if (end >= frame.size()) break;
      if (frame[1] == '[' && frame[end] == 'H') {
        const std::string parameters(frame.substr(2, end - 2));
        const std::size_t semicolon = parameters.find(';');
        row = std::stoi(parameters.substr(0, semicolon));
        column = std::stoi(parameters.substr(semicolon + 1));
      }
      frame.remove_prefix(end + 1);
      continue;
    }
    if (!pc::decodeUtf8(frame)) frame.remove_prefix(1);
    cells.insert({row, column++});
  }
  return cells;
}

// What a run in braille sends between the key at the two-tone picture and the end of the
// mosaic's frame.
std::string walkOutput(int quality) {
  support::TempDir dir;
  std::filesystem::create_directory(dir / "capture");
  support::PtyRun run(MOSAIKO_BINARY,
                      {"--terminal", "--build-time", "0", "--capture", (dir / "capture").string()}, {},
                      dir.path(), support::PtySize{165, 54, 0, 0});
  EXPECT_TRUE(eventually([&] { return run.output().find("\x1b[c") != std::string::npos; }));
  run.type("\x1b[?62;22c");
  EXPECT_TRUE(eventually([&] { return run.output().find("load...") != std::string::npos; }));
  run.type(std::string(MOSAIKO_SAMPLES_DIR) + "/logo\r" + std::to_string(quality) + "\r");
  const auto exists = [&](const char* name) {
    run.output();
    return std::filesystem::exists(dir / "capture" / name);
  };
  EXPECT_TRUE(eventually([&] { return exists("002.png"); }));
  // A frame follows its wait's capture.
  const std::size_t beforeKey = run.outputOnceQuiet().size();
  run.type("a");
  EXPECT_TRUE(eventually([&] { return exists("003.png"); }));
  return run.outputOnceQuiet().substr(beforeKey);
}

TEST(TerminalFrames, never_send_a_frame_that_the_next_draws_over_again) {
  for (const int quality : {1, 8}) {
    SCOPED_TRACE(quality);
    const std::string output = walkOutput(quality);
    std::vector<std::set<std::pair<int, int>>> frames;
    for (std::size_t at = output.find(beginFrame); at != std::string::npos;) {
      const std::size_t next = output.find(beginFrame, at + 1);
      frames.push_back(cellsWritten(std::string_view(output).substr(at, next - at)));
      at = next;
    }
    ASSERT_FALSE(frames.empty()) << "no frame for the mosaic";
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      if (frames[i].size() < 100) continue;
      std::size_t drawnAgain = 0;
      for (const auto& cell : frames[i]) drawnAgain += frames[i + 1].count(cell);
      // A slow run (a sanitizer build) sends more frames, and the growing mosaic redraws most
      // cells of an early one; only a frame the next one redraws all but wholly is waste.
      EXPECT_LT(drawnAgain * 50, frames[i].size() * 49)
          << "frame " << i << " of " << frames.size() << " writes " << frames[i].size() << " cells, "
          << drawnAgain << " of them written again by the next";
    }
  }
}

}  // namespace
