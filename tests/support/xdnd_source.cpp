/*
 * Plays the source of an XDND drag against a window of another client. dropFile opens the display
 * and makes a Drag, whose run() sends enter and position, waits for the target's status, then
 * sends the drop and waits for finished. The file's URI travels separately: the target asks for it
 * as a selection, and awaitMessage serves that request while it waits. All waits share one
 * deadline, and the first step that fails decides the message returned.
 */
#include "support/xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace support {
namespace {

// The newest protocol version spoken here; run() goes lower if the target does.
constexpr long xdndVersion = 5;

int protocolErrors = 0;
int noteProtocolError(Display*, XErrorEvent*) {
  ++protocolErrors;
  return 0;
}

// False in each call creates an atom the server does not know yet, so none of them is None for
// want of an earlier user.
struct Atoms {
  explicit Atoms(Display* x)
      : aware(XInternAtom(x, "XdndAware", False)),
        selection(XInternAtom(x, "XdndSelection", False)),
        enter(XInternAtom(x, "XdndEnter", False)),
        position(XInternAtom(x, "XdndPosition", False)),
        status(XInternAtom(x, "XdndStatus", False)),
        drop(XInternAtom(x, "XdndDrop", False)),
        finished(XInternAtom(x, "XdndFinished", False)),
        leave(XInternAtom(x, "XdndLeave", False)),
        copy(XInternAtom(x, "XdndActionCopy", False)),
        uriList(XInternAtom(x, "text/uri-list", False)) {}
  Atom aware, selection, enter, position, status, drop, finished, leave, copy, uriList;
};

// Owns a window on a display it does not own, so it must be destroyed before that display is
// closed.
class Drag {
 public:
  Drag(Display* x, Window target, std::string uris)
      : x_(x), atoms_(x), target_(target), uris_(std::move(uris)) {
    // Never mapped: it exists to own the selection and to be the address for the target's replies.
    source_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
  }
  ~Drag() { XDestroyWindow(x_, source_); }
  Drag(const Drag&) = delete;
  Drag& operator=(const Drag&) = delete;

  std::string run(std::chrono::milliseconds limit) {
    deadline_ = std::chrono::steady_clock::now() + limit;
    const std::optional<long> version = targetVersion();
    if (!version) return "the window does not take drops (no XdndAware)";
    // A target of version 4 gets 4, one of version 6 gets 5. The number goes into the top byte of
    // the enter message: 5 << 24 is 0x05000000, whose clear lowest bit says that the message lists
    // all the types.
    const long used = std::min(*version, xdndVersion);
    // Ownership comes before the first message, because the target may ask for the data as soon as
    // it knows of the drag.
    XSetSelectionOwner(x_, atoms_.selection, source_, CurrentTime);

    // One type, text/uri-list, carried in the message itself.
    send(atoms_.enter, {static_cast<long>(source_), used << 24, static_cast<long>(atoms_.uriList), 0, 0});
    send(atoms_.position,
         {static_cast<long>(source_), 0, middleOfTarget(), CurrentTime, static_cast<long>(atoms_.copy)});
    const std::optional<XClientMessageEvent> status = awaitMessage(atoms_.status);
    if (!status) return "no XdndStatus from the window";
    // Bit 0 of this word is the target's consent. Without it the drag is called off with a leave,
    // so that the target does not go on expecting a drop.
    if ((status->data.l[1] & 1) == 0) {
      send(atoms_.leave, {static_cast<long>(source_), 0, 0, 0, 0});
      XFlush(x_);
      return "the window refused the drop";
    }
    send(atoms_.drop, {static_cast<long>(source_), 0, CurrentTime, 0, 0});
    // The target may fetch the data only now, after the drop, so the source window and its
    // selection have to last until this message arrives.
    if (!awaitMessage(atoms_.finished)) return "no XdndFinished from the window";
    return protocolErrors == 0 ? "" : "the X server reported an error";
  }

 private:
  std::optional<long> targetVersion() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(x_, target_, atoms_.aware, 0, 1, False, XA_ATOM, &type, &format,
                                       &count, &after, &data);
    std::optional<long> version;
    // A window without the property gives type None and no items, so `data` is read only when it
    // holds a value.
    if (got == Success && type == XA_ATOM && format == 32 && count == 1) {
      version = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return version;
  }

  long middleOfTarget() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_, target_, &attributes);
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(x_, target_, DefaultRootWindow(x_), attributes.width / 2, attributes.height / 2,
                          &rootX, &rootY, &child);
    // Root coordinates, x in the upper 16 bits and y in the lower. A 640x400 window at (100, 50)
    // has its middle at (420, 250), giving 420 << 16 | 250 = 27525370. The mask keeps a negative y
    // from overwriting x.
    return (static_cast<long>(rootX) << 16) | (rootY & 0xFFFF);
  }

  void send(Atom type, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = x_;
    event.xclient.window = target_;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // The message has room for five longs, so `data` must not be longer; any left out stay zero.
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(x_, target_, False, NoEventMask, &event);
    XFlush(x_);
  }

  // Answers the target's request for the dragged data while it waits for `type`.
  std::optional<XClientMessageEvent> awaitMessage(Atom type) {
    for (;;) {
      // The queue is emptied before poll, since events Xlib has already read no longer make the
      // socket readable.
      while (XPending(x_) > 0) {
        XEvent event{};
        XNextEvent(x_, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
        // Events after the match stay queued for the next call; client messages of another type
        // are dropped.
        if (event.type == ClientMessage && event.xclient.message_type == type) return event.xclient;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd = {ConnectionNumber(x_), POLLIN, 0};
      // The result is not needed: after data, a timeout or an interruption the loop looks at the
      // queue and the deadline again.
      poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
  }

  void answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = x_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor that it was refused, and stays for any other selection or type.
    reply.xselection.property = None;
    if (request.selection == atoms_.selection && request.target == atoms_.uriList) {
      // Older clients may name no property; the convention is then to use the target atom as its
      // name.
      const Atom property = request.property != None ? request.property : request.target;
      // Stored before the notification goes out, because the requestor reads the property on
      // receiving it.
      XChangeProperty(x_, request.requestor, property, atoms_.uriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(uris_.data()), static_cast<int>(uris_.size()));
      reply.xselection.property = property;
    }
    XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
    XFlush(x_);
  }

  Display* x_;
  Atoms atoms_;
  Window target_;
  Window source_ = None;
  std::string uris_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

std::string fileUri(const std::filesystem::path& file) {
  std::string uri = "file://";
  for (const char c : file.string()) {
    // Bytes of 0x80 and above would be negative as a signed char, which isalnum does not allow and
    // %02X would print too long. A space becomes %20, and é in UTF-8 becomes %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

std::string dropFile(const std::string& display, unsigned long window, const std::filesystem::path& file,
                     std::chrono::milliseconds limit) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return "cannot open the X display " + display;
  protocolErrors = 0;
  const auto previous = XSetErrorHandler(noteProtocolError);
  std::string outcome;
  {
    // The list format ends each line with CR LF. The block makes the Drag destroy its window while
    // the display is still open.
    Drag drag(x, window, fileUri(file) + "\r\n");
    outcome = drag.run(limit);
  }
  // Sends the window's destruction and collects late errors while the counting handler is still in
  // place; the outcome is already settled by then.
  XSync(x, False);
  XCloseDisplay(x);
  XSetErrorHandler(previous);
  return outcome;
}

}  // namespace support
