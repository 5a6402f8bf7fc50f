#pragma once
// A host with no display: keys come from a file descriptor (standard input) as a script,
// start-up text goes to an output stream, and the display is only ever captured. Without
// the console it is the plain host, for where neither a window system nor a terminal is
// reachable: only the start-up text mode exists there.

#include <unistd.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "hosts/common/capture.h"
#include "hosts/common/stop_signals.h"
#include "pc/host_link.h"

namespace hosts {

struct HeadlessSettings {
  int inputFd = STDIN_FILENO;
  bool canShowConsole = true;
  std::optional<std::filesystem::path> captureDir;
};

class HeadlessHost final : public pc::HostLink {
 public:
  // Start-up text goes to `output` (standard output by default).
  explicit HeadlessHost(HeadlessSettings settings = {});
  HeadlessHost(HeadlessSettings settings, std::ostream& output);
  // Where the input can seek (a file), leaves its offset just after the last key taken, so
  // that whatever reads it next (`{ mosaiko --headless; cat; } < keys`) gets the rest.
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  bool supports(pc::VideoMode mode) const override;
  void pump() override;
  void waitForInput() override;
  void displayChanged() override;
  void modeChanging(pc::VideoMode from, pc::VideoMode to) override;
  void modeChanged(pc::VideoMode) override {}
  void keyWaitBegins() override;
  void expectUpdates(int, double) override {}
  void writeStartupText(std::string_view cp437) override;
  void beep() override { ++beeps_; }

  int beeps() const { return beeps_; }

 private:
  // Hands a pending signal to the PC; true if there was one.
  bool handleSignals();
  // Reads what the input has (blocking until it has something); false at its end.
  bool readMore();
  void capture();

  HeadlessSettings settings_;
  std::ostream& output_;
  std::optional<Capture> capture_;
  StopSignals signals_;
  static constexpr int signalCheckInterval = 256;
  int changesSinceSignalCheck_ = 0;
  std::string pending_;  // read from the input, not yet taken as keys
  bool inputEnded_ = false;
  int beeps_ = 0;
};

}  // namespace hosts
