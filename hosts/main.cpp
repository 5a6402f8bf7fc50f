// mosaiko: parses the command line, builds the PC, picks the host that shows it, and runs
// the program on it.

#include <exception>
#include <iostream>
#include <memory>

#include "gfx/reset.h"
#include "hosts/common/command_line.h"
#include "hosts/common/standard_descriptors.h"
#include "hosts/common/window_loader.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/terminal_host.h"
#include "pc/machine.h"
#include "program/flow.h"

namespace {

// The host for the options, or the plain host where nothing better is reachable.
std::unique_ptr<pc::HostLink> chooseHost(const hosts::HostOptions& options) {
  hosts::HeadlessSettings headless;
  headless.captureDir = options.captureDir;
  if (options.kind == hosts::HostKind::headless) return std::make_unique<hosts::HeadlessHost>(headless);
  if (options.kind == hosts::HostKind::terminal) {
    if (std::unique_ptr<hosts::TerminalHost> terminal = hosts::TerminalHost::open(options)) return terminal;
  } else {
    // The window module, and SDL with it, is loaded only where a window system is named.
    if (hosts::windowSystemNamed()) {
      hosts::WindowLoad window = hosts::loadWindowHost(options);
      if (window.host) return std::move(window.host);
      if (!window.whyNoWindow.empty()) std::cerr << window.whyNoWindow << '\n' << std::flush;
    }
    // No window: the terminal, where standard input and output are one.
    if (std::unique_ptr<hosts::TerminalHost> terminal = hosts::TerminalHost::open(options)) return terminal;
  }
  // Neither a window nor a terminal: only the start-up text mode, so the program's switch
  // to the console fails and it reports so on standard output.
  headless.canShowConsole = false;
  return std::make_unique<hosts::HeadlessHost>(headless);
}

}  // namespace

int main(int argc, char** argv) {
  if (!hosts::openClosedStandardDescriptors()) return 1;
  const hosts::CommandLine line = hosts::parseCommandLine(argc, argv);
  if (line.exitStatus) {
    std::cout << line.standardOutput << std::flush;
    std::cerr << line.standardError << std::flush;
    return *line.exitStatus;
  }

  try {
    gfx::resetPcAndKit(line.machine);
    std::unique_ptr<pc::HostLink> host = chooseHost(line.options);
    pc::machine().attach(host.get());
    const int status = program::runMosaiko();
    host->programReturned();
    // Detached before the host goes, so that nothing reaches a destroyed host.
    pc::machine().attach(nullptr);
    return status;
  } catch (const std::exception& error) {
    pc::machine().attach(nullptr);
    std::cerr << "mosaiko: " << error.what() << '\n';
    return 1;
  }
}
