#pragma once
// What the tests of the program's stages share: a PC watched by a host that records what it
// is told and presses a key whenever the program waits, the kit started as a run starts it,
// and a scratch directory for picture files.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "pc/quiet_host.h"
#include "program/state.h"

namespace stages {

class RecordingHost final : public pc::QuietHost {
 public:
  // Every wait is answered at once by a press of the space bar.
  void waitForInput() override {
    ++inputWaits;
    pc::machine().keyPressed(pc::Keystroke{' ', 0x39});
  }
  void displayChanged() override { ++displayChanges; }
  void keyWaitBegins() override {
    ++keyWaits;
    displayChangesAtKeyWait.push_back(displayChanges);
    if (onKeyWait) onKeyWait();
  }
  void expectUpdates(pc::UpdateRun run, int count) override {
    announced.emplace_back(run, count);
    displayChangesAtAnnouncement.push_back(displayChanges);
  }
  void writeStartupText(std::string_view cp437) override { startupText += cp437; }

  std::function<void()> onKeyWait;
  int inputWaits = 0;
  int displayChanges = 0;
  int keyWaits = 0;
  std::vector<int> displayChangesAtKeyWait;
  std::vector<std::pair<pc::UpdateRun, int>> announced;
  std::vector<int> displayChangesAtAnnouncement;
  std::string startupText;
};

// The kit as the program has it when its stages begin: three layers, graphics mode on.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().attach(&host);
    pc::machine().reset();
    program::resetState();
    // As in a run, the dialogue has set up the console, so the end step prints its closing
    // message on the start-up display.
    program::state().consoleSet = true;
    ASSERT_EQ(gfxInit(3, 0, 0), 0);
    gfxInitVga();
  }
  void TearDown() override {
    gfxClose();
    program::resetState();
    pc::machine().reset();
    pc::machine().attach(nullptr);
  }

  static int pixel(int layer, int x, int y) { return gfxPoint(layer, x, y); }

  // Whether a line of the text screen holds `text`.
  static bool textScreenShows(std::string_view text) {
    const pc::TextGrid& grid = pc::machine().text();
    for (int r = 0; r < grid.rows(); ++r) {
      if (grid.row(r).find(text) != std::string_view::npos) return true;
    }
    return false;
  }

  RecordingHost host;
};

// A directory of its own for one test's files, removed with everything in it afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("mosaiko-stages-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::filesystem::path path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace stages
