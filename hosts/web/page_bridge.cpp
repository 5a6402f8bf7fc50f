/*
 * Calls cross from C++ to the worker's JavaScript through small EM_JS functions, and the public
 * functions below turn C++ types into the numbers and pointers these accept. Events are pulled one
 * at a time: takeEvent asks for the kind, then the text's length, then copies the text and drops
 * the event. Frames go out as views of the program's own memory, not as copies, so their bytes
 * change when the frame is next repainted.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

namespace hosts::page {
namespace {

// The worker's side of the page (Module.page, from program-worker.mjs) does the work; these
// only pass the program's memory to it.
// clang-format off
EM_JS(int, nextEventKind, (), { return Module.page.nextEventKind(); });
// lengthBytesUTF8 leaves out the closing zero that stringToUTF8 writes, hence the 1: "é" is two
// bytes and gives 3.
EM_JS(int, nextEventLength, (), { return lengthBytesUTF8(Module.page.nextEventText()) + 1; });
// The text is copied before the event is dropped, since afterwards nextEventText would no longer
// speak of this one.
EM_JS(void, dropEvent, (char* text, int size), {
  stringToUTF8(Module.page.nextEventText(), text, size);
  Module.page.dropEvent();
});
EM_JS(void, awaitEvent, (), { Module.page.waitForEvent(); });
EM_JS(void, sleepMilliseconds, (double milliseconds), { Module.page.sleepFor(milliseconds); });
// Four bytes a pixel: a 320x200 frame spans 256000 bytes from `rgba`. The text goes with its
// length, so no closing zero is looked for, and a hidden cursor becomes null.
EM_JS(void, publishFrame, (const unsigned char* rgba, int width, int height, int cursorVisible, int cursorX,
                           int cursorY, int cursorWidth, int cursorHeight, const char* text, int textLength), {
  Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                      cursorVisible ? [cursorX, cursorY, cursorWidth, cursorHeight] : null,
                      HEAPU8.subarray(text, text + textLength));
});
EM_JS(void, noteMoment, (int keyWait, const unsigned char* rgba, int width, int height), {
  Module.page.captureMoment(keyWait !== 0, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, beepOnPage, (), { Module.page.beep(); });
EM_JS(void, downloadFrame, (const char* name, const unsigned char* rgba, int width, int height), {
  Module.page.downloadScreenshot(UTF8ToString(name), HEAPU8.subarray(rgba, rgba + width * height * 4), width,
                                 height);
});
EM_JS(void, showText, (const char* text), { Module.page.showMessage(UTF8ToString(text)); });
EM_JS(double, pageBuildTime, (), { return Module.page.buildTimeSeconds; });
EM_JS(double, pageDisplayRate, (), { return Module.page.displayRate(); });
// clang-format on

}  // namespace

Event takeEvent() {
  Event event;
  event.kind = static_cast<EventKind>(nextEventKind());
  if (event.kind == EventKind::none) return event;
  const int size = nextEventLength();
  std::string text(static_cast<std::size_t>(size), '\0');
  dropEvent(text.data(), size);
  // Cuts off the closing zero, which `size` counts: "1a" came with size 3 and keeps 2 characters.
  text.resize(static_cast<std::size_t>(size - 1));
  event.text = std::move(text);
  return event;
}

void waitForEvent() { awaitEvent(); }
void sleepFor(double milliseconds) { sleepMilliseconds(milliseconds); }

// The count starts where emscripten_get_now starts, not at the Clock's own epoch, so these times
// compare only with each other.
FramePacer::Clock::time_point now() {
  const std::chrono::duration<double, std::milli> sinceStart(emscripten_get_now());
  return FramePacer::Clock::time_point(std::chrono::duration_cast<FramePacer::Clock::duration>(sinceStart));
}

void present(const PageFrame& frame) {
  const TextCursor& cursor = frame.cursor;
  publishFrame(frame.rgba.data(), frame.width, frame.height, cursor.visible ? 1 : 0, cursor.x, cursor.y,
               cursor.width, cursor.height, frame.text.data(), static_cast<int>(frame.text.size()));
}

void captureMoment(bool keyWait, const PageFrame& frame) {
  noteMoment(keyWait ? 1 : 0, frame.rgba.data(), frame.width, frame.height);
}
void beep() { beepOnPage(); }
void downloadScreenshot(const std::string& name, const PageFrame& frame) {
  downloadFrame(name.c_str(), frame.rgba.data(), frame.width, frame.height);
}
void showMessage(const std::string& text) { showText(text.c_str()); }
double buildTimeSeconds() { return pageBuildTime(); }
double displayRate() { return pageDisplayRate(); }

}  // namespace hosts::page
