// The memory the page shares with the program's worker, on its own: the ring of events and the
// frame slots, with both sides in this one process.
import { describe, it } from "node:test";
import { once } from "node:events";
import { Worker } from "node:worker_threads";
import assert from "node:assert/strict";
import { EventRing, createSharedMemory, frameSlot, initialSlots, newFrame, control, readFrame, ringBytes,
  writeFrame } from "../../hosts/web/page/shared-memory.mjs";

const bytesOf = (text) => new TextEncoder().encode(text);
const textOf = (record) => new TextDecoder().decode(record.payload);

describe("the ring of events", () => {
  it("gives the records back in order, whole, across the end of the ring", () => {
    const shared = createSharedMemory();
    const page = new EventRing(shared);
    const worker = new EventRing(shared);
    const payload = "x".repeat(1000);
    // Enough rounds to wrap the ring several times, at a record length that does not divide it.
    for (let round = 0; round < (3 * ringBytes) / 1000; ++round) {
      assert.ok(page.write(1 + (round % 6), bytesOf(`${round}:${payload}`)));
      const record = worker.read();
      assert.equal(record.kind, 1 + (round % 6));
      assert.equal(textOf(record), `${round}:${payload}`);
    }
    assert.equal(worker.read(), null);
  });

  it("refuses a record it has no room for, and takes it once the worker has read", () => {
    const shared = createSharedMemory();
    const page = new EventRing(shared);
    const worker = new EventRing(shared);
    const half = new Uint8Array(ringBytes / 2);
    assert.ok(page.write(3, half));
    assert.equal(page.write(3, half), false, "a record that would overwrite the unread one");
    assert.equal(worker.read().payload.length, half.length);
    assert.ok(page.write(3, half));
  });

  it("wakes a worker that sleeps on it when the page writes", { timeout: 10_000 }, async () => {
    const shared = createSharedMemory();
    const module = new URL("../../hosts/web/page/shared-memory.mjs", import.meta.url).href;
    const worker = new Worker(`
      const { parentPort, workerData } = require("node:worker_threads");
      import(workerData.module).then(({ EventRing }) => {
        const ring = new EventRing(workerData.shared);
        parentPort.postMessage("asleep");
        let record = null;
        while ((record = ring.read()) === null) ring.waitForRecord();
        parentPort.postMessage(new TextDecoder().decode(record.payload));
      });`, { eval: true, workerData: { shared, module } });
    try {
      const [asleep] = await once(worker, "message");
      assert.equal(asleep, "asleep");
      new EventRing(shared).write(1, bytesOf("0a"));
      const [taken] = await once(worker, "message");
      assert.equal(taken, "0a");
    } finally {
      await worker.terminate();
    }
  });
});

describe("the frame slots", () => {
  it("hand the page each new frame whole, and never the slot the worker writes next", () => {
    const shared = createSharedMemory();
    const words = new Int32Array(shared.control);
    let { worker, page } = initialSlots(shared);
    for (let frame = 1; frame <= 10; ++frame) {
      const rgba = new Uint8Array(320 * 200 * 4).fill(frame);
      writeFrame(frameSlot(shared, worker), rgba, 320, 200, frame % 2 ? [8, 13, 8, 2] : null, bytesOf(`frame ${frame}`));
      worker = Atomics.exchange(words, control.frame, worker | newFrame) & ~newFrame;
      // The page takes only every other frame: the worker went on meanwhile.
      if (frame % 2 === 1) continue;
      assert.ok(Atomics.load(words, control.frame) & newFrame);
      page = Atomics.exchange(words, control.frame, page) & ~newFrame;
      assert.notEqual(page, worker);
      const shown = readFrame(frameSlot(shared, page));
      assert.deepEqual([shown.width, shown.height, shown.text, shown.cursor], [320, 200, `frame ${frame}`, null]);
      assert.ok(shown.rgba.every((byte) => byte === frame));
      assert.equal(Atomics.load(words, control.frame) & newFrame, 0, "the page took the one new frame");
    }
  });
});
