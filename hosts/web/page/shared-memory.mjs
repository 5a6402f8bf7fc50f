// The memory the page and the program's worker share (both import this): a ring of the
// page's events, which the worker sleeps on at a key wait, and three frame slots, one the
// worker writes, one waiting, one the page paints from at its animation frames.

// The control words, as indices into an Int32Array.
export const control = {
  eventsWritten: 0,  // bytes the page has put in the ring, ever (wrapping at 2^32)
  eventsRead: 1,     // bytes the worker has taken from it
  frame: 2,          // the waiting slot, with newFrame set when the page has not taken it
  pageAsleep: 3,     // 1: the page paints nothing until the worker tells it of a new frame
  sleeper: 4,        // nobody wakes this: the worker sleeps on it for a time
  displayRate: 5,    // the page's animation frames a second, in thousandths; 0 until measured
};
const controlWords = 8;
export const newFrame = 4;

export const ringBytes = 1 << 18;
const recordHeader = 5;  // the kind, then the payload's length, little-endian

export const maxWidth = 640;
export const maxHeight = 480;
const headerWords = 8;  // width, height, cursor (visible, x, y, width, height), text length
const textBytes = 16384;
const rgbaBytes = maxWidth * maxHeight * 4;
const slotBytes = headerWords * 4 + textBytes + rgbaBytes;
const slots = 3;

export function createSharedMemory() {
  return {
    control: new SharedArrayBuffer(controlWords * 4),
    ring: new SharedArrayBuffer(ringBytes),
    frames: new SharedArrayBuffer(slots * slotBytes),
  };
}

// Slot 0 starts as the worker's, 1 as the waiting one, 2 as the page's.
export function initialSlots(shared) {
  Atomics.store(new Int32Array(shared.control), control.frame, 1);
  Atomics.store(new Int32Array(shared.control), control.pageAsleep, 1);
  return { worker: 0, page: 2 };
}

export function frameSlot(shared, index) {
  const at = index * slotBytes;
  return {
    header: new Int32Array(shared.frames, at, headerWords),
    text: new Uint8Array(shared.frames, at + headerWords * 4, textBytes),
    rgba: new Uint8Array(shared.frames, at + headerWords * 4 + textBytes, rgbaBytes),
  };
}

// A frame into a slot: RGBA bytes, the text cursor's rectangle or null, the text's UTF-8.
export function writeFrame(slot, rgba, width, height, cursor, text) {
  const textLength = Math.min(text.length, slot.text.length);
  slot.header.set([width, height, cursor ? 1 : 0, ...(cursor ?? [0, 0, 0, 0]), textLength]);
  slot.text.set(text.subarray(0, textLength));
  slot.rgba.set(rgba.subarray(0, Math.min(rgba.length, slot.rgba.length)));
}

export function readFrame(slot) {
  const [width, height, cursorVisible, x, y, cursorWidth, cursorHeight, textLength] = slot.header;
  return {
    width,
    height,
    cursor: cursorVisible ? { x, y, width: cursorWidth, height: cursorHeight } : null,
    // A copy: text is not decoded from shared memory.
    text: new TextDecoder().decode(slot.text.slice(0, textLength)),
    rgba: slot.rgba.subarray(0, width * height * 4),
  };
}

// The ring of events: records of a kind (a byte), a length and that many bytes. The page only
// writes, the worker only reads, each moving its own count.
export class EventRing {
  constructor(shared) {
    this.words = new Int32Array(shared.control);
    this.bytes = new Uint8Array(shared.ring);
  }

  // False when the ring has no room for the record now.
  write(kind, payload) {
    const written = Atomics.load(this.words, control.eventsWritten);
    const used = (written - Atomics.load(this.words, control.eventsRead)) >>> 0;
    const size = recordHeader + payload.length;
    if (used + size > ringBytes) return false;
    const header = [kind, payload.length & 0xff, (payload.length >>> 8) & 0xff, (payload.length >>> 16) & 0xff,
      payload.length >>> 24];
    this.#put(written, header);
    this.#put(written + recordHeader, payload);
    Atomics.store(this.words, control.eventsWritten, (written + size) | 0);
    Atomics.notify(this.words, control.eventsWritten);
    return true;
  }

  // The next record, or null.
  read() {
    const read = Atomics.load(this.words, control.eventsRead);
    if (read === Atomics.load(this.words, control.eventsWritten)) return null;
    const header = this.#take(read, recordHeader);
    const length = (header[1] | (header[2] << 8) | (header[3] << 16) | (header[4] << 24)) >>> 0;
    const payload = this.#take(read + recordHeader, length);
    Atomics.store(this.words, control.eventsRead, (read + recordHeader + length) | 0);
    return { kind: header[0], payload };
  }

  // Sleeps until the page has written past what was read.
  waitForRecord() {
    const written = Atomics.load(this.words, control.eventsWritten);
    if (written !== Atomics.load(this.words, control.eventsRead)) return;
    Atomics.wait(this.words, control.eventsWritten, written);
  }

  #put(count, data) {
    const at = (count >>> 0) % ringBytes;
    const first = Math.min(data.length, ringBytes - at);
    for (let i = 0; i < first; ++i) this.bytes[at + i] = data[i];
    for (let i = first; i < data.length; ++i) this.bytes[i - first] = data[i];
  }

  #take(count, length) {
    const at = (count >>> 0) % ringBytes;
    const first = Math.min(length, ringBytes - at);
    const out = new Uint8Array(length);
    out.set(this.bytes.subarray(at, at + first));
    out.set(this.bytes.subarray(0, length - first), first);
    return out;
  }
}
