// mosaiko on a web page: runs the program on the page's host, in the page's worker, and at
// its end starts a new run once the closing message has been seen. The worker has put the
// sample pictures in the current folder before this starts.

#include <exception>

#include "gfx/reset.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "program/flow.h"

int main() {
  hosts::WebHost host(hosts::page::buildTimeSeconds());
  try {
    for (;;) {
      gfx::resetPcAndKit();
      pc::machine().attach(&host);
      program::runMosaiko();
      host.programReturned();
      pc::machine().attach(nullptr);
    }
  } catch (const std::exception& error) {
    pc::machine().attach(nullptr);
    hosts::page::showMessage(std::string("mosaiko stopped: ") + error.what());
  }
  return 1;
}
