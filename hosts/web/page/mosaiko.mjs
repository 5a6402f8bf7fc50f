// The page's side of the web host: it starts the program in a worker (program-worker.mjs),
// hands it the browser's events (program-input.mjs), paints the frames it leaves in shared
// memory at the browser's animation frames, and fits the screen to the window.

import { pictureToBmp, isBmpFile, PictureRefused } from "./picture-to-bmp.mjs";
import { bmpNameFor } from "./bmp-name.mjs";
import { fitScreen } from "./screen-fit.mjs";
import { TouchTyping } from "./touch-typing.mjs";
import { Controls } from "./controls.mjs";
import { ConsoleReader } from "./live-region.mjs";
import { createSharedMemory, control, frameSlot, initialSlots, newFrame, readFrame } from "./shared-memory.mjs";
import { connectInput, releasePicture, sendClick, sendKey, sendPaste, sendPicture, sendPress,
  sendScreenshot } from "./program-input.mjs";

const modifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "OS"]);
const defaultBuildTimeSeconds = 2;
const beepHz = 800;
const beepSeconds = 0.15;

const screen = document.getElementById("screen");
const monitor = document.getElementById("monitor");
const canvas = document.getElementById("canvas");
const cursor = document.getElementById("cursor");
const note = document.getElementById("note");
const picker = document.getElementById("picker");
const typing = new TouchTyping(document.getElementById("typing"), (key) => sendKey(key));
const controls = new Controls(document.getElementById("bar"), () => typing.focus());
const reader = new ConsoleReader(document.getElementById("spoken"));

function buildTimeFromAddress() {
  const value = Number(new URLSearchParams(location.search).get("build-time") ?? defaultBuildTimeSeconds);
  return Number.isFinite(value) && value >= 0 ? value : defaultBuildTimeSeconds;
}

class Page {
  constructor(shared) {
    this.buildTimeSeconds = buildTimeFromAddress();
    // `?capture` keeps each frame that --capture would write, for whoever drives the page.
    this.capturing = new URLSearchParams(location.search).has("capture");
    this.captures = [];
    this.keyWaitTimes = [];
    this.context = canvas.getContext("2d", { alpha: false });
    this.image = null;
    this.shared = shared;
    this.words = new Int32Array(shared.control);
    this.slot = initialSlots(shared).page;
    this.painting = false;
  }

  // The display's rate, from the times of a few animation frames, for the worker's pacing.
  measureDisplayRate(frames = 12) {
    const times = [];
    const step = (time) => {
      times.push(time);
      if (times.length < frames) {
        requestAnimationFrame(step);
        return;
      }
      const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
      const median = gaps[Math.floor(gaps.length / 2)];
      if (median > 0) Atomics.store(this.words, control.displayRate, Math.round(1e6 / median));
    };
    requestAnimationFrame(step);
  }

  // --- Frames: the worker tells of a new one only while the page sleeps -------------------
  wake() {
    if (this.painting) return;
    this.painting = true;
    requestAnimationFrame(() => this.animationFrame());
  }

  animationFrame() {
    if (this.paintLatest()) {
      requestAnimationFrame(() => this.animationFrame());
      return;
    }
    // Asleep; a frame that came meanwhile, whose worker saw the page awake, wakes it here.
    this.painting = false;
    Atomics.store(this.words, control.pageAsleep, 1);
    if ((Atomics.load(this.words, control.frame) & newFrame) &&
        Atomics.exchange(this.words, control.pageAsleep, 0) === 1) this.wake();
  }

  paintLatest() {
    if (!(Atomics.load(this.words, control.frame) & newFrame)) return false;
    this.slot = Atomics.exchange(this.words, control.frame, this.slot) & ~newFrame;
    this.present(readFrame(frameSlot(this.shared, this.slot)));
    return true;
  }

  present({ width, height, cursor: textCursor, text, rgba }) {
    if (canvas.textContent !== text) canvas.textContent = text;
    if (width === 0) {
      this.context.fillStyle = "#000";
      this.context.fillRect(0, 0, canvas.width, canvas.height);
      cursor.style.display = "none";
      return;
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (this.image?.width !== width || this.image?.height !== height) this.image = new ImageData(width, height);
    this.image.data.set(rgba);
    this.context.putImageData(this.image, 0, 0);
    if (textCursor) {
      const percent = (part, whole) => `${(100 * part) / whole}%`;
      cursor.style.left = percent(textCursor.x, width);
      cursor.style.top = percent(textCursor.y, height);
      cursor.style.width = percent(textCursor.width, width);
      cursor.style.height = percent(textCursor.height, height);
      cursor.style.display = "block";
      typing.placeAt(cursor.style.left, cursor.style.top);
      fitting.cursorMoved();
    } else {
      cursor.style.display = "none";
    }
  }

  // --- What the worker tells the page -----------------------------------------------------
  hear({ kind, ...message }) {
    switch (kind) {
      case "frame": this.wake(); break;
      case "moment": this.captureMoment(message); break;
      case "screen": reader.hear(message); break;
      case "screenshot": this.downloadScreenshot(message.name, message.frame); break;
      case "beep": this.beep(); break;
      case "message": this.showMessage(message.text); break;
      case "release": releasePicture(message.address); break;
      case "started": window.mosaiko = this; break;
      case "failed": this.showMessage(`mosaiko could not start: ${message.text}`); break;
    }
  }

  // The display as it was presented at the moment, which the page may not have painted: the
  // worker may have moved on since.
  captureMoment({ keyWait, time, frame }) {
    if (keyWait) this.keyWaitTimes.push(time - performance.timeOrigin);
    if (frame) this.captures.push(new ImageData(new Uint8ClampedArray(frame.rgba), frame.width, frame.height));
  }

  downloadScreenshot(name, frame) {
    const picture = document.createElement("canvas");
    picture.width = frame.width;
    picture.height = frame.height;
    const pixels = new ImageData(new Uint8ClampedArray(frame.rgba), frame.width, frame.height);
    picture.getContext("2d").putImageData(pixels, 0, 0);
    picture.toBlob((png) => {
      if (!png) return;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(png);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      showMessage(`Saved ${name}`);
    }, "image/png");
  }

  beep() { beep(); }
  showMessage(text) { showMessage(text); }
}

// --- Sounds and notes ----------------------------------------------------------------------
let audio = null;

function beep() {
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = "square";
    tone.frequency.value = beepHz;
    level.gain.value = 0.05;
    tone.connect(level).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + beepSeconds);
  } catch {
    // No audio on this page: the beep is silent.
  }
}

function showMessage(text) {
  note.textContent = text;
}

const fitting = fitScreen(screen, monitor, cursor);

// --- Keys, paste, clicks --------------------------------------------------------------------
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    screen.requestFullscreen?.().catch(() => showMessage("Full screen is not allowed here"));
  }
}

let loneModifier = null;  // a modifier pressed with no other key after it yet

window.addEventListener("keydown", (event) => {
  if (event.isComposing) return;
  if (modifierKeys.has(event.key)) {
    if (!event.repeat) loneModifier = event.code;
    return;
  }
  loneModifier = null;
  const ctrl = event.ctrlKey || event.metaKey;
  if (event.altKey && event.key === "Enter") {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if ((ctrl && event.key === "F5") || event.key === "PrintScreen") {
    event.preventDefault();
    if (!event.repeat) sendScreenshot();
    return;
  }
  // Ctrl+V and Shift+Insert paste: the browser sends the paste event that follows.
  if ((ctrl && event.key.toLowerCase() === "v") || (event.shiftKey && event.key === "Insert")) return;
  // The browser's own shortcuts stay the browser's; only Ctrl+C goes to the PC.
  if ((ctrl && event.key.toLowerCase() !== "c") || event.altKey) return;
  event.preventDefault();
  sendKey(event.key, ctrl);
});

window.addEventListener("keyup", (event) => {
  if (loneModifier === null || event.code !== loneModifier) return;
  loneModifier = null;
  sendPress();
});

window.addEventListener("blur", () => { loneModifier = null; });

window.addEventListener("paste", (event) => {
  event.preventDefault();
  sendPaste(event.clipboardData?.getData("text/plain") ?? "");
});

// A tap is a key press (it ends a key wait) and brings up the device's keyboard for a reply.
let pointer = "mouse";
screen.addEventListener("pointerdown", (event) => { pointer = event.pointerType; });
screen.addEventListener("click", () => {
  if (pointer === "mouse") {
    sendClick();
    typing.focus();
  } else {
    sendPress();
    typing.bringUpKeyboard();
  }
});

for (const [id, action] of [["fullscreen", toggleFullscreen], ["screenshot", sendScreenshot]]) {
  const button = document.getElementById(id);
  button.addEventListener("click", (event) => { action(); controls.used(event); });
}

// --- Pictures of the user's own --------------------------------------------------------------
let started = false;  // whether the program runs, with a folder for pictures

// The names in the program's folder, as far as the page knows them: the pictures it has
// given, and the samples once their list has come (a picture never waits for it).
const givenNames = new Set();
let sampleNames = [];
fetch("samples/index.json").then((response) => response.json()).then((names) => { sampleNames = names; })
  .catch(() => {});
function namesInFolder() {
  return new Set([...sampleNames, ...givenNames]);
}

// Whether the program asks for the file name now: its prompt ends the text on the screen.
function askingForFileName() {
  const rows = canvas.textContent.split("\n").filter((row) => row.trim() !== "");
  return rows.at(-1)?.startsWith("Please state the bitmap file to load...") ?? false;
}

// A BMP goes in as it is, any other picture made into one; either under a name the program
// can open and a person can type, which the drop then types (or keeps for the question).
async function takePicture(file) {
  if (!started || !file) return;
  const working = setTimeout(() => showMessage(`Reading ${file.name}…`), 500);
  try {
    const bmp = isBmpFile(file);
    const picture = bmp ? file : new Blob([await pictureToBmp(file)], { type: "image/bmp" });
    const taken = namesInFolder();
    const name = bmpNameFor(file.name, (candidate) => taken.has(candidate));
    givenNames.add(name);
    const made = bmp ? (name === file.name ? `Took ${name}` : `Took ${file.name} as ${name}`)
                     : `Made ${name} from ${file.name}`;
    showMessage(askingForFileName() ? `${made} and typed ${name}`
                                    : `${made}; ${name} is kept for the next file-name question`);
    sendPicture(name, picture);
  } catch (error) {
    showMessage(error instanceof PictureRefused ? `${file.name} is not converted: ${error.message}`
                                                : `${file.name} is not a picture this browser can read`);
    beep();
  } finally {
    clearTimeout(working);
  }
}

document.getElementById("open").addEventListener("click", (event) => {
  picker.click();
  controls.used(event);
});
picker.addEventListener("change", () => {
  takePicture(picker.files[0]);
  picker.value = "";
});
screen.addEventListener("dragover", (event) => {
  event.preventDefault();
  screen.classList.add("dropping");
});
screen.addEventListener("dragleave", () => screen.classList.remove("dropping"));
screen.addEventListener("drop", (event) => {
  event.preventDefault();
  screen.classList.remove("dropping");
  takePicture(event.dataTransfer?.files[0]);
});

// --- Starting -------------------------------------------------------------------------------
const reloadedForIsolation = "mosaiko-reloaded-for-isolation";

// Shared memory needs a page isolated from other sites' (COOP and COEP). The site's server
// sends the headers for it; where a static host cannot, the service worker adds them, from
// the next load on, so the page loads once more the first time. The service worker also
// keeps the site for use offline.
async function isolated() {
  if (self.crossOriginIsolated) {
    sessionStorage.removeItem(reloadedForIsolation);
    return true;
  }
  const workers = "serviceWorker" in navigator ? navigator.serviceWorker : null;
  if (!(await keepSite()) || workers.controller || sessionStorage.getItem(reloadedForIsolation)) return false;
  const controlled = await Promise.race([
    new Promise((done) => workers.addEventListener("controllerchange", () => done(true), { once: true })),
    new Promise((done) => setTimeout(() => done(false), 10_000)),
  ]);
  if (!controlled) return false;
  sessionStorage.setItem(reloadedForIsolation, "1");
  location.reload();
  return new Promise(() => {});
}

// Registers the service worker, once; null where there is none.
let keeping = null;
function keepSite() {
  keeping ??= (async () => {
    if (!("serviceWorker" in navigator)) return null;
    const registration = await navigator.serviceWorker.register("service-worker.js").catch(() => null);
    if (registration) noteNewBuilds(registration);
    return registration;
  })();
  return keeping;
}

// The page runs the build it was loaded with; a newer one, once kept, is there at the next load.
function noteNewBuilds(registration) {
  registration.addEventListener("updatefound", () => {
    const installing = registration.installing;
    if (!navigator.serviceWorker.controller || !installing) return;
    installing.addEventListener("statechange", () => {
      if (installing.state === "activated") showMessage("A new build of mosaiko is ready: reload the page to run it");
    });
  });
}

function refuse(sentence) {
  document.getElementById("monitor").hidden = true;
  const fallback = document.getElementById("fallback");
  fallback.textContent = sentence;
  fallback.hidden = false;
}

async function start() {
  // The page's own sentence has said why it cannot run from disk or without WebAssembly; a
  // browser that runs modules from disk must not put another in its place.
  if (location.protocol === "file:" || typeof WebAssembly !== "object") return;
  if (!isSecureContext) {
    refuse("mosaiko needs a secure page for the memory its program shares: open it over https, " +
           "or at 127.0.0.1 on the machine that serves it.");
    return;
  }
  if (!(await isolated())) {
    refuse("mosaiko needs a page isolated from other sites, which this server does not give and this " +
           "browser cannot add: serve it with make web-run, or from a server that sends COOP and COEP.");
    return;
  }
  const shared = createSharedMemory();
  const page = new Page(shared);
  page.measureDisplayRate();
  connectInput(shared);
  typing.focus();
  const worker = window.programWorker ?? new Worker(new URL("program-worker.mjs", import.meta.url), { type: "module" });
  delete window.programWorker;
  worker.onmessage = ({ data }) => {
    if (data.kind === "started") {
      started = true;
      // Only now, so that keeping the site does not slow the program's start.
      keepSite();
    }
    page.hear(data);
  };
  worker.onerror = (event) => showMessage(`mosaiko could not start: ${event.message ?? "its worker failed"}`);
  worker.postMessage({ shared, buildTimeSeconds: page.buildTimeSeconds, capturing: page.capturing });
}

start().catch((error) => showMessage(`mosaiko could not start: ${error}`));
