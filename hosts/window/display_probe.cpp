/*
 * Tries the displays named in the environment and reports the driver for the one that answered, or
 * the reasons why none did. X is tried first, and Wayland only if X gave no driver. Each attempt
 * returns an empty string for success or a reason, and probeDisplays joins the reasons. Reaching X
 * also yields its resource string, which xftDpi can parse for the font resolution.
 */
#include "hosts/window/display_probe.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hosts {
namespace {

// A variable set to nothing counts as unset, so callers get a non-empty string or none.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// What `attempt` writes on standard error, kept out of it. The process has one thread here.
template <typename Attempt>
std::string withStandardErrorCaught(Attempt attempt) {
  // Text buffered earlier must reach the real standard error before the descriptor is switched.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int sink = memfd_create("mosaiko-probe", MFD_CLOEXEC);
  // If the redirection cannot be set up, the attempt still runs, with its output uncaught and an
  // empty result.
  if (saved < 0 || sink < 0 || dup2(sink, STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    if (sink >= 0) close(sink);
    attempt();
    return {};
  }
  attempt();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string said;
  char buffer[512];
  for (off_t offset = 0;;) {
    // The writes moved the file offset that `sink` shares with the redirected descriptor, so
    // reading goes by explicit offset from 0.
    const ssize_t got = pread(sink, buffer, sizeof buffer, offset);
    if (got <= 0) break;
    said.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  close(sink);
  return said;
}

// The first line of what a library said, without the line break.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  return line;
}

// Empty where the X display answers; otherwise why not. Its resources go into `probe`.
std::string reachX(const std::string& name, DisplayProbe& probe) {
  Display* display = nullptr;
  const std::string said = withStandardErrorCaught([&] { display = XOpenDisplay(name.c_str()); });
  if (!display) {
    const std::string refusal = firstLine(said);
    if (!refusal.empty()) return "the X display " + name + " refused the connection: " + refusal;
    return "no X server answers on the display " + name;
  }
  // The string belongs to the connection, so it is copied before the display is closed.
  if (const char* resources = XResourceManagerString(display)) probe.xResources = resources;
  XCloseDisplay(display);
  return {};
}

// Empty where the Wayland compositor's socket takes a connection; otherwise why not.
std::string reachWayland(const std::string& name) {
  std::string path = name;
  // An absolute name is used as it is; otherwise "wayland-0" under "/run/user/1000" becomes
  // "/run/user/1000/wayland-0". `name` must not be empty.
  if (name.front() != '/') {
    const auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime) return "XDG_RUNTIME_DIR is not set, so the Wayland display " + name + " cannot be found";
    path = *runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that just fills sun_path is refused too, since the copy below includes the terminating
  // null.
  if (path.size() >= sizeof address.sun_path) return "the Wayland socket's path " + path + " is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("cannot make a socket: ") + std::strerror(errno);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Kept before close, which may overwrite errno.
  const int why = errno;
  close(fd);
  if (connected) return {};
  return "cannot reach the Wayland display " + path + ": " + std::strerror(why);
}

}  // namespace

DisplayProbe probeDisplays() {
  DisplayProbe probe;
  const auto chosen = environment("SDL_VIDEODRIVER");
  std::string reasons;
  const auto note = [&](const std::string& reason) {
    if (reason.empty()) return;
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
  };
  if (const auto x = environment("DISPLAY")) {
    const std::string problem = reachX(*x, probe);
    if (problem.empty()) probe.videoDriver = "x11";
    note(problem);
  }
  // X first where both are named, as SDL itself prefers it.
  if (probe.videoDriver.empty()) {
    if (environment("WAYLAND_SOCKET")) {
      // A socket the compositor handed over: only libwayland knows what to make of it.
      probe.videoDriver = "wayland";
    } else if (const auto wayland = environment("WAYLAND_DISPLAY")) {
      const std::string problem = reachWayland(*wayland);
      if (problem.empty()) probe.videoDriver = "wayland";
      note(problem);
    }
  }
  // The user's choice leaves both the driver and `whyNot` empty, but X resources found on the way
  // are kept.
  if (chosen) {
    probe.videoDriver.clear();
    return probe;
  }
  // Reasons are reported only when nothing was reached: a failed X attempt goes unmentioned if
  // Wayland then answers.
  if (probe.videoDriver.empty()) probe.whyNot = reasons.empty() ? "no display is named" : reasons;
  return probe;
}

std::optional<double> xftDpi(std::string_view resources) {
  XrmInitialize();
  const std::string text(resources);
  XrmDatabase database = XrmGetStringDatabase(text.c_str());
  if (!database) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<double> dpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    char* end = nullptr;
    const double parsed = std::strtod(value.addr, &end);
    // No number at the start leaves `end` at the beginning: "96" gives 96, while "abc" and "0"
    // give nothing. The value lies in the database's memory, so it is parsed before the database
    // is destroyed.
    if (end != value.addr && parsed > 0) dpi = parsed;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace hosts
