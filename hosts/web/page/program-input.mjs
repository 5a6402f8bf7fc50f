// The one way in to the program for everything on the page that gives it input: the keyboard,
// paste, pictures opened or dropped, clicks, and whatever else a page adds (touch, an on-screen
// keyboard, an IME). Each call sends one event to the program's worker, which takes it at its
// next look, or at once when it waits for a key:
//
//   sendKey(key, ctrl = false)  a key press by its KeyboardEvent `key` value ("a", "é", "Enter",
//                               "Backspace", "ArrowLeft", "F1"), with Ctrl held or not; a
//                               character outside code page 437 beeps
//   sendText(text)              typed text, each character a key press ("\n" and "\r" are Enter)
//   sendPress()                 a press with no keystroke: ends a key wait, types nothing
//   sendPaste(text)             pasted text: its first line into the reply
//   sendClick()                 a click or tap on the screen (starts a new run after the end)
//   sendScreenshot()            has the program download the screen as a PNG
//   sendPicture(name, blob)     a BMP for the program's folder, its name typed into the reply
//
// Nothing is lost while the program is busy: what the ring cannot take yet waits here, in order.
import { EventRing, ringBytes } from "./shared-memory.mjs";

// The event kinds the host knows (hosts/web/page_bridge.h).
const Event = { key: 1, press: 2, paste: 3, drop: 4, click: 5, screenshot: 6 };
const retryMilliseconds = 10;
const encoder = new TextEncoder();
// More than the ring holds would never go in; a reply takes far less.
const longestPayload = ringBytes / 4;

let ring = null;
const waiting = [];
let retry = null;

function flush() {
  retry = null;
  if (ring === null) return;
  while (waiting.length > 0 && ring.write(waiting[0].kind, waiting[0].payload)) waiting.shift();
  if (waiting.length > 0) retry = setTimeout(flush, retryMilliseconds);
}

function send(kind, text = "") {
  waiting.push({ kind, payload: encoder.encode(text).subarray(0, longestPayload) });
  if (retry === null) flush();
}

// The shared memory the events go through, before anything is sent.
export function connectInput(shared) {
  ring = new EventRing(shared);
  flush();
}

export function sendKey(key, ctrl = false) { send(Event.key, (ctrl ? "1" : "0") + key); }

export function sendText(text) {
  for (const character of text.replace(/\r\n/g, "\n")) sendKey(character === "\n" || character === "\r" ? "Enter" : character);
}

export function sendPress() { send(Event.press); }
export function sendPaste(text) { send(Event.paste, text); }
export function sendClick() { send(Event.click); }
export function sendScreenshot() { send(Event.screenshot); }

// The worker reads the blob by its address, and the page lets the address go when told.
export function sendPicture(name, blob) {
  send(Event.drop, `${name}\n${URL.createObjectURL(blob)}`);
}

export function releasePicture(address) {
  URL.revokeObjectURL(address);
}
