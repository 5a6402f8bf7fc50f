/*
 * Acts on windows and on the screen as a separate X client and reports the outcome as text or as
 * an optional value. Each public function opens a Connection of its own, sends its requests, and
 * calls sync to learn whether the server refused any of them. Errors are counted in one variable
 * shared by the file, through a handler that Xlib keeps for the whole process, so Connections must
 * not overlap in time or across threads. Nothing is kept open between calls; a caller that waits,
 * such as awaitWindowManager, connects anew in every round.
 */
#include "support/x11_requests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <memory>
#include <thread>
#include <vector>

namespace support {
namespace {

// Xlib's own handler ends the process on any protocol error; the test wants to hear of it.
int protocolErrors = 0;
// Xlib ignores the return value; the count is what matters. It is read by Connection::sync.
int noteProtocolError(Display*, XErrorEvent*) {
  ++protocolErrors;
  return 0;
}

// Owns the display and the swapped error handler for the length of one request. The display may be
// null after construction, so get must be checked before anything else is called.
class Connection {
 public:
  explicit Connection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    protocolErrors = 0;
    previous_ = XSetErrorHandler(noteProtocolError);
  }
  ~Connection() {
    // Closing comes before the handler is restored: XCloseDisplay still synchronises with the
    // server, and an error arriving then must reach the counting handler and not the one that ends
    // the process.
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  // A copy would close the same display twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }
  // Waits for the server's answer to everything sent; false if it reported an error.
  bool sync() {
    // Requests are buffered and their errors arrive later, so without this round trip a refusal
    // would go unnoticed. The count runs from the opening of the connection, so one early error
    // makes every later sync false.
    XSync(display_, False);
    return protocolErrors == 0;
  }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

// A property of format 32, which Xlib hands over as longs whatever their size; empty when
// the window has no such property of that type.
std::vector<unsigned long> property32(Display* display, Window window, const char* name, Atom type,
                                      long longest) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, longest, False,
                                     type, &actualType, &format, &count, &after, &data);
  std::vector<unsigned long> values;
  // The call also returns Success for a missing property or one of another type, hence the checks
  // of type and format.
  if (got == Success && actualType == type && format == 32 && data) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  // Xlib allocates the buffer, and it has to be freed even when its contents were rejected.
  if (data) XFree(data);
  return values;
}

unsigned channel(unsigned long pixel, unsigned long mask) {
  // Without a set bit the loop below would find no end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long maximum = mask >> shift;
  // Stretches a channel of any width to 0..255. With mask 0xF800 and pixel 0x8000 the shift is 11,
  // the value 16 and the maximum 31, giving 16 * 255 / 31 = 131.
  return static_cast<unsigned>(value * 255 / maximum);
}

}  // namespace

std::string sendDeleteWindow(const std::string& display, unsigned long window) {
  Connection x(display);
  if (!x.get()) return "cannot open the X display " + display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = x.get();
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(x.get(), window, False, NoEventMask, &event);
  // The sync has to come first: a window that is gone shows up as a protocol error, while the
  // returned status only tells whether Xlib could encode the event.
  if (!x.sync()) return "the X server refused the message (no such window?)";
  return sent == 0 ? "XSendEvent refused the message" : "";
}

std::string destroyWindow(const std::string& display, unsigned long window) {
  Connection x(display);
  if (!x.get()) return "cannot open the X display " + display;
  // X lets one client destroy another's window; the owner keeps its connection and has to cope
  // with the loss.
  XDestroyWindow(x.get(), window);
  return x.sync() ? "" : "the X server refused XDestroyWindow";
}

std::string killClientOf(const std::string& display, unsigned long window) {
  Connection x(display);
  if (!x.get()) return "cannot open the X display " + display;
  // This closes the whole connection of the client that created the window, so its other windows
  // on that connection go too.
  XKillClient(x.get(), window);
  return x.sync() ? "" : "the X server refused XKillClient";
}

std::string setRootResources(const std::string& display, const std::string& resources) {
  Connection x(display);
  if (!x.get()) return "cannot open the X display " + display;
  // Replaces whatever resources were set before. Xlib clients fetch this property as they connect,
  // so it must be set before the program under test starts.
  XChangeProperty(x.get(), DefaultRootWindow(x.get()), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  return x.sync() ? "" : "the X server refused the resources";
}

std::optional<RgbImage> windowImage(const std::string& display, unsigned long window) {
  Connection x(display);
  if (!x.get()) return std::nullopt;
  XWindowAttributes attributes{};
  // The size has to be known before the pixels can be fetched, and the window may vanish or shrink
  // between the two requests. Either one failing gives nothing, and a polling caller simply asks
  // again.
  if (!XGetWindowAttributes(x.get(), window, &attributes) || !x.sync()) return std::nullopt;
  XImage* image = XGetImage(x.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image || !x.sync()) return std::nullopt;
  RgbImage rgb;
  rgb.width = attributes.width;
  rgb.height = attributes.height;
  rgb.rgb.reserve(static_cast<std::size_t>(rgb.width) * static_cast<std::size_t>(rgb.height) * 3);
  for (int y = 0; y < rgb.height; ++y) {
    for (int x0 = 0; x0 < rgb.width; ++x0) {
      const unsigned long pixel = XGetPixel(image, x0, y);
      // The masks come from the image itself, so the conversion holds for whatever bit layout the
      // screen uses.
      rgb.rgb.push_back(static_cast<std::uint8_t>(channel(pixel, image->red_mask)));
      rgb.rgb.push_back(static_cast<std::uint8_t>(channel(pixel, image->green_mask)));
      rgb.rgb.push_back(static_cast<std::uint8_t>(channel(pixel, image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return rgb;
}

std::optional<bool> cursorInvisible(const std::string& display) {
  Connection x(display);
  if (!x.get()) return std::nullopt;
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(x.get(), &eventBase, &errorBase)) return std::nullopt;
  XFixesCursorImage* cursor = XFixesGetCursorImage(x.get());
  if (!cursor) return std::nullopt;
  bool invisible = true;
  // The cast makes the product a size_t; two unsigned shorts would otherwise be multiplied as int.
  // A cursor without pixels stays invisible.
  const std::size_t pixels = static_cast<std::size_t>(cursor->width) * cursor->height;
  for (std::size_t i = 0; i < pixels; ++i) {
    // ARGB: a pixel with any alpha shows.
    if ((cursor->pixels[i] >> 24) != 0) invisible = false;
  }
  XFree(cursor);
  return invisible;
}

std::optional<WindowIcon> windowIcon(const std::string& display, unsigned long window) {
  Connection x(display);
  if (!x.get()) return std::nullopt;
  // Width, height, then the pixels.
  const std::vector<unsigned long> values =
      property32(x.get(), window, "_NET_WM_ICON", XA_CARDINAL, 1L << 20);
  // Two is subtracted only after the size is known to be at least 2, so the unsigned difference
  // cannot wrap. A 16x16 icon needs 258 values; an icon cut off by the length limit above fails
  // here and gives nothing.
  if (values.size() < 2 || values.size() - 2 < values[0] * values[1]) return std::nullopt;
  WindowIcon icon{static_cast<int>(values[0]), static_cast<int>(values[1]), {}};
  for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
    // Each value arrives in a long, of which the low 32 bits are the pixel.
    icon.argb.push_back(static_cast<std::uint32_t>(values[2 + i]));
  }
  return icon;
}

// The client answers by sending the same message back to the root window. Listening has to begin
// before the ping is sent, or a quick answer would be lost.
std::string pingWindow(const std::string& display, unsigned long window, std::chrono::milliseconds limit) {
  Connection x(display);
  if (!x.get()) return "cannot open the X display " + display;
  Display* d = x.get();
  const Window root = DefaultRootWindow(d);
  // The answer goes to the root window, to whoever listens there for its children's news.
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  static long pings = 0;
  const long stamp = ++pings;  // the answer echoes it, which tells it from any other
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(d, window, False, NoEventMask, &event);
  if (!x.sync()) return "the X server refused the ping";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Xlib may already have read events into its own queue, where poll on the socket would not see
    // them, so the queue is emptied before each sleep. Other news of the root's children is
    // dropped here.
    while (XPending(d) > 0) {
      XEvent answer{};
      XNextEvent(d, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
        return "";
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked after the queue, so an answer that has already arrived counts even at the deadline.
    if (left.count() <= 0)
      return "the window did not answer a ping within " + std::to_string(limit.count()) + " ms";
    pollfd in{ConnectionNumber(d), POLLIN, 0};
    // Any traffic ends the sleep, not just the answer; the loop then looks again with the time
    // that is left.
    poll(&in, 1, static_cast<int>(left.count()));
  }
}

bool awaitWindowManager(const std::string& display, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    Connection x(display);
    const Window root = x.get() ? DefaultRootWindow(x.get()) : None;
    // The property holds the id of one window that the manager owns, so a single value means it is
    // there. A server that cannot be reached yet counts as "not yet".
    if (x.get() && property32(x.get(), root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace support
