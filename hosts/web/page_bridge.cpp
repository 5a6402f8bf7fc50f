/*
 * Joins the program to the page's JavaScript: small script functions call Module.page, and the C++
 * functions below wrap them in the host's own types. Events are pulled from the page's queue by
 * takeEvent, and frames, messages and sounds are pushed out by plain calls. Only the three waits
 * suspend the program and let the browser run.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

namespace hosts::page {
namespace {

// clang-format off
EM_JS(int, nextEventKind, (), { return Module.page.nextEventKind(); });
// One more than the UTF-8 length, for the terminating zero that stringToUTF8 writes within the
// size it is given.
EM_JS(int, nextEventLength, (), { return lengthBytesUTF8(Module.page.nextEventText()) + 1; });
EM_JS(void, dropEvent, (char* text, int size), {
  stringToUTF8(Module.page.nextEventText(), text, size);
  Module.page.dropEvent();
});
EM_ASYNC_JS(void, awaitEvent, (), { await Module.page.eventArrives(); });
EM_ASYNC_JS(void, awaitTimeout, (double milliseconds), {
  await new Promise(resolve => setTimeout(resolve, milliseconds));
});
EM_ASYNC_JS(void, awaitMessage, (), { await Module.page.yieldBriefly(); });
// The pixel array is a view into the program's memory, not a copy, and spans width * height * 4
// bytes, which `rgba` must hold.
EM_JS(void, presentRgba, (const unsigned char* rgba, int width, int height, int cursorVisible,
                          int cursorX, int cursorY, int cursorWidth, int cursorHeight, const char* text), {
  Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                      cursorVisible ? {x: cursorX, y: cursorY, width: cursorWidth, height: cursorHeight} : null,
                      UTF8ToString(text));
});
EM_JS(void, noteCapture, (int keyWait), { Module.page.captureMoment(keyWait !== 0); });
EM_JS(void, beepOnPage, (), { Module.page.beep(); });
EM_JS(void, downloadCanvas, (const char* name), { Module.page.downloadScreenshot(UTF8ToString(name)); });
EM_JS(void, showText, (const char* text), { Module.page.showMessage(UTF8ToString(text)); });
EM_JS(double, pageBuildTime, (), { return Module.page.buildTimeSeconds; });
// clang-format on

}  // namespace

Event takeEvent() {
  Event event;
  event.kind = static_cast<EventKind>(nextEventKind());
  if (event.kind == EventKind::none) return event;
  // Measuring leaves the event queued; dropEvent then copies its text and removes it. Nothing
  // waits in between, so both see the same event. For "é" the size is 3, and the resize cuts the
  // zero off to leave 2 bytes.
  const int size = nextEventLength();
  std::string text(static_cast<std::size_t>(size), '\0');
  dropEvent(text.data(), size);
  text.resize(static_cast<std::size_t>(size - 1));
  event.text = std::move(text);
  return event;
}

void waitForEvent() { awaitEvent(); }
void sleepFor(double milliseconds) { awaitTimeout(milliseconds); }
void yieldBriefly() { awaitMessage(); }

FramePacer::Clock::time_point now() {
  // Counted in milliseconds as a double, so fractions survive until the cast cuts them to the
  // clock's tick.
  const std::chrono::duration<double, std::milli> sinceStart(emscripten_get_now());
  return FramePacer::Clock::time_point(std::chrono::duration_cast<FramePacer::Clock::duration>(sinceStart));
}

void present(const PageFrame& frame) {
  const TextCursor& cursor = frame.cursor;
  presentRgba(frame.rgba.data(), frame.width, frame.height, cursor.visible ? 1 : 0, cursor.x, cursor.y,
              cursor.width, cursor.height, frame.text.c_str());
}

void captureMoment(bool keyWait) { noteCapture(keyWait ? 1 : 0); }
void beep() { beepOnPage(); }
void downloadScreenshot(const std::string& name) { downloadCanvas(name.c_str()); }
void showMessage(const std::string& text) { showText(text.c_str()); }
double buildTimeSeconds() { return pageBuildTime(); }

}  // namespace hosts::page
