// The page on phones and tablets, in Chromium's mobile emulation with touch and no hardware
// keyboard: text from on-screen keyboards and IMEs, taps at the key waits, and the screen's
// size and crispness.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { chromiumOnly, closePage, nativeCaptures, openPage, startBrowser, typeScript, untilKeyWait, untilScreenShows }
  from "./support/browser.mjs";
import { assertSameCaptures } from "./support/captures.mjs";

// Phones and tablets are Chromium's emulation of them.
const mobileOnly = chromiumOnly && "it needs Chromium's emulation of phones";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
let session;
before(async () => { if (!mobileOnly) session = await startBrowser(); });
after(async () => { await session?.close(); });

async function tapScreen(page) {
  const box = await page.evaluate(() => {
    const { x, y, width, height } = document.getElementById("monitor").getBoundingClientRect();
    return { x: x + width / 2, y: y + height / 2 };
  });
  await page.touchscreen.tap(box.x, box.y);
}

// What an on-screen keyboard sends, through Chromium's input of text: no key events at all.
function insertText(client, text) {
  return client.send("Input.insertText", { text });
}

// Android's keyboards: a key-down that says only "Unidentified" (keyCode 229), then the text;
// "\b" its Backspace, which in an empty field is only the browser's offer to delete, which
// Chromium's input of text has no way to make.
async function androidType(page, client, text) {
  const unidentified = { key: "Unidentified", code: "", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
  for (const character of text) {
    await client.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...unidentified });
    if (character === "\b") {
      await page.evaluate(() => document.activeElement.dispatchEvent(new InputEvent("beforeinput",
        { inputType: "deleteContentBackward", bubbles: true, cancelable: true })));
    } else {
      await insertText(client, character);
    }
    await client.send("Input.dispatchKeyEvent", { type: "keyUp", ...unidentified });
  }
}

// An IME's composition: the word as it grows and is mended, then committed.
async function compose(client, steps, committed) {
  for (const text of steps) {
    await client.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
  }
  await insertText(client, committed);
}

// Each tap ends a key wait, as a key does.
async function tapThroughTheWaits(page) {
  for (const wait of [1, 2]) {
    await untilKeyWait(page, wait);
    await tapScreen(page);
  }
}

describe("on a touch phone", { skip: mobileOnly }, () => {
  // Each reply as one kind of on-screen keyboard types it, Enter among its text.
  const keyboards = [
    { name: "takes the reply from an IME's composition and from inserted text", reply: "logo\r8\r",
      type: async (page, client) => {
        await compose(client, ["l", "lo", "lox", "lo", "log"], "logo");
        await insertText(client, "\n");
      },
      then: async (page, client) => {
        await insertText(client, "8");
        await insertText(client, "\n");
      } },
    { name: "types each character once from Android's keyCode 229 key-downs, and its Backspace", reply: "wizard\r1\r",
      type: (page, client) => androidType(page, client, "wizx\bard\n"), then: (page, client) => androidType(page, client, "1\n") },
  ];
  for (const { name, reply, type, then } of keyboards) {
    it(`${name}, and takes taps at the waits`, async () => {
      const native = nativeCaptures(`${reply}  `);
      const page = await openPage(session, "?build-time=0&capture", { viewport: phone });
      await page.evaluate(() => document.activeElement.blur());
      await tapScreen(page);
      assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "a tap focuses the keyboard's field");
      const client = await page.createCDPSession();
      await type(page, client);
      await untilScreenShows(page, "What quality");
      await then(page, client);
      await tapThroughTheWaits(page);
      await assertSameCaptures(page, native);
      await closePage(page);
    });
  }

  it("beeps at a character that code page 437 lacks and leaves it out of the reply", async () => {
    const page = await openPage(session, "?build-time=0", { viewport: phone });
    await page.evaluate(() => {
      window.beeps = 0;
      window.mosaiko.beep = () => { window.beeps += 1; };
    });
    await tapScreen(page);
    const client = await page.createCDPSession();
    await insertText(client, "lo€go");
    await untilScreenShows(page, "load... logo");
    assert.equal(await page.evaluate(() => window.beeps), 1);
    await closePage(page);
  });
});

describe("an on-screen keyboard", { skip: mobileOnly }, () => {
  it("leaves the cursor's row in view above it", async () => {
    // The visual viewport as a keyboard shrinks it, which headless Chromium has no keyboard for.
    const page = await openPage(session, "?build-time=0", {
      viewport: { ...phone, width: 844, height: 390 },
      beforeLoad: () => {
        const view = new EventTarget();
        Object.assign(view, { offsetTop: 0, offsetLeft: 0, width: innerWidth, height: innerHeight, scale: 1 });
        Object.defineProperty(window, "visualViewport", { value: view, configurable: true });
      },
    });
    await untilScreenShows(page, "load...");
    const rowBottom = () => page.evaluate(() => document.getElementById("cursor").getBoundingClientRect().bottom);
    const unlifted = await rowBottom();
    const keyboardTop = Math.floor(unlifted) - 40;
    const showKeyboard = (height) => page.evaluate((h) => {
      visualViewport.height = h;
      visualViewport.dispatchEvent(new Event("resize"));
    }, height);
    await showKeyboard(keyboardTop);
    assert.ok(await rowBottom() <= keyboardTop, `the row ends at ${await rowBottom()}, under a keyboard from ${keyboardTop}`);
    await showKeyboard(390);
    assert.equal(await rowBottom(), unlifted, "the screen is back in its place once the keyboard has gone");
    await closePage(page);
  });
});

// The screen at each size, and each of its pixels one colour on the device's screen.
const sizes = [
  { name: "a phone upright", viewport: phone },
  { name: "a phone on its side", viewport: { ...phone, width: 844, height: 390 } },
  { name: "a small phone", viewport: { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: "a tablet", viewport: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { name: "a laptop", viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } },
];

// Compares every pixel of the canvas with the screenshot's device pixel at its middle, and
// counts the screenshot's pixels over the screen in colours the canvas does not have, which
// blurring makes.
function compareWithScreenshot(page, screenshot) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const shot = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const scratch = new OffscreenCanvas(shot.width, shot.height).getContext("2d");
    scratch.drawImage(shot, 0, 0);
    const shown = scratch.getImageData(0, 0, shot.width, shot.height).data;
    const canvas = document.getElementById("canvas");
    const source = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const ratio = window.devicePixelRatio;
    const box = canvas.getBoundingClientRect();
    const [left, top, width, height] = [box.left * ratio, box.top * ratio, box.width * ratio, box.height * ratio];
    const colours = new Set();
    for (let p = 0; p < source.length; p += 4) colours.add((source[p] << 16) | (source[p + 1] << 8) | source[p + 2]);
    const shownAt = (x, y) => {
      const p = 4 * (y * shot.width + x);
      return (shown[p] << 16) | (shown[p + 1] << 8) | shown[p + 2];
    };
    // Browsers round the middle of a pixel either way: the best of a half pixel either side.
    const wrongWith = (dx, dy) => {
      let wrong = 0;
      for (let y = 0; y < canvas.height; ++y) {
        for (let x = 0; x < canvas.width; ++x) {
          const p = 4 * (y * canvas.width + x);
          const expected = (source[p] << 16) | (source[p + 1] << 8) | source[p + 2];
          const sx = Math.floor(left + dx + ((x + 0.5) * width) / canvas.width);
          const sy = Math.floor(top + dy + ((y + 0.5) * height) / canvas.height);
          if (shownAt(sx, sy) !== expected) ++wrong;
        }
      }
      return wrong;
    };
    const halves = [-0.5, 0, 0.5];
    const wrong = Math.min(...halves.flatMap((dx) => halves.map((dy) => wrongWith(dx, dy))));
    let blended = 0;
    for (let y = Math.ceil(top); y < Math.floor(top + height); ++y) {
      for (let x = Math.ceil(left); x < Math.floor(left + width); ++x) if (!colours.has(shownAt(x, y))) ++blended;
    }
    return { wrong, blended, shot: [shot.width, shot.height] };
  }, screenshot);
}

describe("the screen's size", { skip: mobileOnly }, () => {
  for (const { name, viewport } of sizes) {
    it(`is 4:3, as large as fits and crisp on ${name} (${viewport.width}×${viewport.height})`, async () => {
      const page = await openPage(session, "?build-time=0", { viewport });
      await untilScreenShows(page, "load...");
      const layout = await page.evaluate(() => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect();
        const buttons = Array.from(document.querySelectorAll("#bar button"), (button) => button.getBoundingClientRect());
        return {
          monitor: [rect("monitor").width, rect("monitor").height],
          area: [rect("screen").width, rect("screen").height],
          oneRow: buttons.every((button) => button.top === buttons[0].top && button.right <= innerWidth),
          ratio: devicePixelRatio,
        };
      });
      const [width, height] = layout.monitor;
      const [areaWidth, areaHeight] = layout.area;
      assert.ok(layout.oneRow, "the controls fit one row");
      assert.ok(Math.abs((width * 3) / (height * 4) - 1) < 0.005, `${width}×${height} is not 4:3`);
      assert.ok(width <= areaWidth && height <= areaHeight, `${width}×${height} does not fit ${areaWidth}×${areaHeight}`);
      const largest = Math.min(areaWidth, (areaHeight * 4) / 3);
      const whole = Number.isInteger((width * layout.ratio) / 640);
      assert.ok(whole ? width >= 0.9 * largest : width >= largest - 1, `${width} wide where ${largest} fits`);
      if (viewport.height > viewport.width) assert.ok(width >= 0.9 * viewport.width, `${width} of ${viewport.width}`);

      // The console, then the two-tone picture at its 320×200.
      // The cursor is the page's own, over the canvas: out of the picture for the comparison.
      await page.evaluate(() => { document.getElementById("cursor").style.visibility = "hidden"; });
      for (const screen of ["console", "picture"]) {
        if (screen === "picture") {
          await typeScript(page, "logo\r8\r");
          await untilKeyWait(page, 1);
        }
        const { wrong, blended } = await compareWithScreenshot(page, await page.screenshot({ encoding: "base64" }));
        assert.equal(wrong, 0, `pixels of the ${screen}'s canvas shown in another colour`);
        assert.equal(blended, 0, `pixels on the screen in colours of no pixel of the ${screen}'s canvas`);
      }
      await closePage(page);
    });
  }
});
