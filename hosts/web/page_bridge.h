#pragma once
// The calls between the web host and its page (mosaiko.mjs), which handles the browser's
// events and draws the canvas. The page queues its events; the host takes them one by one,
// so that nothing calls into the program while it waits.

#include <string>

#include "hosts/common/frame_pacer.h"
#include "hosts/web/page_frame.h"

namespace hosts::page {

enum class EventKind : int {
  none = 0,
  key = 1,         // text: "0" or "1" for Ctrl, then the KeyboardEvent key value
  press = 2,       // a press with no keystroke (a modifier released alone)
  paste = 3,       // text: what was pasted
  drop = 4,        // text: the name of a file the page has put in the current folder
  click = 5,       // the mouse was clicked on the screen
  screenshot = 6,  // Ctrl+F5, Print Screen or the page's button
};

struct Event {
  EventKind kind = EventKind::none;
  std::string text;
};

// The next queued event, EventKind::none when there is none.
Event takeEvent();
// Sleeps until the page has queued an event; uses no time meanwhile.
void waitForEvent();
// Gives the browser its turn (to paint, to take events), for at least `milliseconds`.
void sleepFor(double milliseconds);
// Gives the browser its turn as briefly as it allows.
void yieldBriefly();
// The time on the page's monotonic clock, as the host's clock: one call out to the browser,
// where the library's steady clock takes several.
FramePacer::Clock::time_point now();

void present(const PageFrame& frame);
// The display just presented, at a key wait or before a change of mode, as a capture takes it.
void captureMoment(bool keyWait);
void beep();
// Downloads the canvas as a PNG under `name`.
void downloadScreenshot(const std::string& name);
void showMessage(const std::string& text);
double buildTimeSeconds();

}  // namespace hosts::page
