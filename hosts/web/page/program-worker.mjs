// The program's worker: runs mosaiko-wasm, whose host (hosts/web/page_bridge.cpp) calls the
// methods of Module.page below. It may block, as a native program's thread does: on the
// page's events at a key wait, and for a time between the frames of the build. Events come
// in through the shared ring, frames go out through the shared slots, and the rest goes to
// the page as messages, which never need an answer.
import { EventRing, control, frameSlot, initialSlots, newFrame, writeFrame } from "./shared-memory.mjs";

// The event kinds the host knows (hosts/web/page_bridge.h); a drop's text is the file's name
// and the address of its bytes, apart by a line feed.
const dropEvent = 4;
const decoder = new TextDecoder();

class WorkerPage {
  constructor({ shared, buildTimeSeconds, capturing }) {
    this.shared = shared;
    this.words = new Int32Array(shared.control);
    this.ring = new EventRing(shared);
    this.slot = initialSlots(shared).worker;
    this.buildTimeSeconds = buildTimeSeconds;
    this.capturing = capturing;
    this.current = null;
    this.files = null;
    this.screen = null;  // the last frame's size, cursor and text, for the live region
    this.tellNextFrame = false;
  }

  // --- Events ----------------------------------------------------------------------------
  nextEventKind() {
    while (this.current === null) {
      const record = this.ring.read();
      if (record === null) return 0;
      this.current = this.#event(record);
    }
    return this.current.kind;
  }
  nextEventText() { return this.current.text; }
  dropEvent() { this.current = null; }

  waitForEvent() {
    if (this.nextEventKind() === 0) this.tell("wait");
    while (this.nextEventKind() === 0) this.ring.waitForRecord();
  }

  sleepFor(milliseconds) {
    Atomics.wait(this.words, control.sleeper, 0, milliseconds);
  }

  displayRate() { return Atomics.load(this.words, control.displayRate) / 1000; }

  // A record as the host takes it; null for a dropped file that could not be read.
  #event({ kind, payload }) {
    const text = decoder.decode(payload);
    if (kind !== dropEvent) return { kind, text };
    const split = text.indexOf("\n");
    const name = text.slice(0, split);
    const address = text.slice(split + 1);
    try {
      // The worker cannot await while it runs the program; a blob address reads at once.
      const request = new XMLHttpRequest();
      request.open("GET", address, false);
      request.responseType = "arraybuffer";
      request.send();
      if (request.status !== 200) throw new Error(String(request.status));
      this.files.writeFile(name, new Uint8Array(request.response));
      return { kind, text: name };
    } catch {
      this.showMessage(`${name} could not be read`);
      return null;
    } finally {
      postMessage({ kind: "release", address });
    }
  }

  // --- The display ------------------------------------------------------------------------
  present(rgba, width, height, cursor, text) {
    writeFrame(frameSlot(this.shared, this.slot), rgba, width, height, cursor, text);
    this.slot = Atomics.exchange(this.words, control.frame, this.slot | newFrame) & ~newFrame;
    if (Atomics.exchange(this.words, control.pageAsleep, 0) === 1) postMessage({ kind: "frame" });
    const before = this.screen;
    this.screen = { width, height, text: text.slice(),
                    cursor: cursor && { x: cursor[0], y: cursor[1], width: cursor[2], height: cursor[3] } };
    if (this.tellNextFrame || !before || before.width !== width || before.height !== height ||
        (before.text.length === 0) !== (text.length === 0)) this.tell("frame");
  }

  // What the page reads out of the screen (live-region.mjs): the screen at each wait, at each
  // moment, and at the first frame of another mode or after a key wait.
  tell(why) {
    this.tellNextFrame = false;
    if (this.screen) postMessage({ kind: "screen", why, ...this.screen, text: decoder.decode(this.screen.text) });
  }

  captureMoment(keyWait, rgba, width, height) {
    this.tell(keyWait ? "keyWait" : "moment");
    this.tellNextFrame = keyWait;
    const frame = this.capturing ? { width, height, rgba: rgba.slice() } : null;
    postMessage({ kind: "moment", keyWait, time: performance.timeOrigin + performance.now(), frame },
      frame ? [frame.rgba.buffer] : []);
  }

  downloadScreenshot(name, rgba, width, height) {
    const frame = { width, height, rgba: rgba.slice() };
    postMessage({ kind: "screenshot", name, frame }, [frame.rgba.buffer]);
  }

  beep() { postMessage({ kind: "beep" }); }
  showMessage(text) { postMessage({ kind: "message", text }); }
}

async function fetchSamples() {
  const names = await (await fetch("samples/index.json")).json();
  return Promise.all(names.map(async (name) => {
    const response = await fetch(`samples/${encodeURIComponent(name)}`);
    if (!response.ok) throw new Error(name);
    return [name, new Uint8Array(await response.arrayBuffer())];
  }));
}

// The program, its module and the samples are fetched at once, side by side, before the
// page's message with the shared memory arrives.
const programScript = import("./mosaiko-wasm.mjs");
const programCode = fetch(new URL("mosaiko-wasm.wasm", import.meta.url)).then((response) => {
  if (!response.ok) throw new Error(`mosaiko-wasm.wasm: ${response.status}`);
  return response.arrayBuffer();
});
const samples = fetchSamples().catch(() => null);

self.onmessage = async ({ data }) => {
  self.onmessage = null;
  const page = new WorkerPage(data);
  try {
    const { default: createMosaiko } = await programScript;
    const program = await createMosaiko({
      page,
      instantiateWasm(imports, done) {
        programCode.then((code) => WebAssembly.instantiate(code, imports))
          .then(({ instance, module }) => done(instance, module))
          .catch((error) => postMessage({ kind: "failed", text: String(error) }));
        return {};
      },
    });
    const pictures = await samples;
    if (pictures === null) page.showMessage("The sample pictures could not be loaded; open a picture of your own");
    program.FS.mkdir("/pictures");
    program.FS.chdir("/pictures");
    for (const [name, bytes] of pictures ?? []) program.FS.writeFile(name, bytes);
    page.files = program.FS;
    postMessage({ kind: "started" });
    program.callMain([]);
  } catch (error) {
    // The program's own end (its main returned after saying why) is no failure to start.
    if (error?.name !== "ExitStatus") postMessage({ kind: "failed", text: String(error) });
  }
};
