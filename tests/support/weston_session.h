#pragma once
// A Wayland compositor of the test's own: weston on its X11 backend, in a window on an Xvfb
// of its own (which gives it a seat), with no Xwayland and a runtime folder of its own. It is
// ready once its socket is there; it is killed and reaped when the object goes.
//
//   support::WestonSession weston;
//   if (!weston.ready()) GTEST_FAIL() << weston.problem();
//   ... weston.clientEnvironment() ...

#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace support {

class WestonSession {
 public:
  WestonSession();
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  bool ready() const { return ready_; }
  // Why it is not ready, with what weston said.
  std::string problem() const;
  // What a client of the compositor needs, and no X display: HOME, the XDG folders,
  // WAYLAND_DISPLAY.
  EnvironmentChanges clientEnvironment() const;
  const TempDir& home() const { return dir_; }
  // Kills the compositor at once (SIGKILL), as a crash would end it, and reaps it.
  void kill();

 private:
  TempDir dir_;
  std::unique_ptr<XvfbSession> x_;
  std::unique_ptr<ChildProcess> weston_;
  bool ready_ = false;
  std::string problem_;
};

}  // namespace support
