#pragma once
// The calls between the web host and the page. The program runs in a worker of the page's
// (program-worker.mjs), which may block: a key wait sleeps until the page's next event, and
// the build sleeps between frames, as the window's thread does. The page's events come
// through memory shared with the page, and the frames go out through it; everything else the
// worker tells the page by message.

#include <string>

#include "hosts/common/frame_pacer.h"
#include "hosts/web/page_frame.h"

namespace hosts::page {

enum class EventKind : int {
  none = 0,
  key = 1,         // text: "0" or "1" for Ctrl, then the KeyboardEvent key value
  press = 2,       // a press with no keystroke (a modifier released alone)
  paste = 3,       // text: what was pasted
  drop = 4,        // text: the name of a file the worker has put in the current folder
  click = 5,       // the mouse was clicked on the screen
  screenshot = 6,  // Ctrl+F5, Print Screen or the page's button
};

struct Event {
  EventKind kind = EventKind::none;
  std::string text;
};

// The next event from the page, EventKind::none when there is none.
Event takeEvent();
// Sleeps until the page has sent an event; uses no time meanwhile.
void waitForEvent();
// Sleeps for `milliseconds`, events or not.
void sleepFor(double milliseconds);
// The time on the worker's monotonic clock, as the host's clock.
FramePacer::Clock::time_point now();

// Puts the frame where the page paints from at its next animation frame.
void present(const PageFrame& frame);
// The display just presented, at a key wait or before a change of mode, as a capture takes it.
void captureMoment(bool keyWait, const PageFrame& frame);
void beep();
// Has the page download `frame` as a PNG under `name`.
void downloadScreenshot(const std::string& name, const PageFrame& frame);
void showMessage(const std::string& text);
double buildTimeSeconds();
// How many frames a second the page's display shows; 0 while the page has not measured it.
double displayRate();

}  // namespace hosts::page
