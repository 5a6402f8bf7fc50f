// The page's side of the web host: it queues the browser's events for the program, which
// takes them when it waits, draws the frames the program presents, and fits the screen to
// the window. The program itself runs in mosaiko-wasm.

import createMosaiko from "./mosaiko-wasm.mjs";
import { pictureToBmp, isBmpFile, bmpNameFor } from "./picture-to-bmp.mjs";
import { displaySize } from "./display-size.mjs";

// The event kinds the host knows (hosts/web/page_bridge.h).
const Event = { key: 1, press: 2, paste: 3, drop: 4, click: 5, screenshot: 6 };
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

function buildTimeFromAddress() {
  const value = Number(new URLSearchParams(location.search).get("build-time") ?? defaultBuildTimeSeconds);
  return Number.isFinite(value) && value >= 0 ? value : defaultBuildTimeSeconds;
}

class Page {
  constructor() {
    this.buildTimeSeconds = buildTimeFromAddress();
    // `?capture` keeps each frame that --capture would write, for whoever drives the page.
    this.capturing = new URLSearchParams(location.search).has("capture");
    this.captures = [];
    this.keyWaitTimes = [];
    this.events = [];
    this.wake = null;
    this.context = canvas.getContext("2d", { alpha: false });
    this.audio = null;
    this.channel = new MessageChannel();
    this.yielded = null;
    this.channel.port1.onmessage = () => {
      const resume = this.yielded;
      this.yielded = null;
      resume?.();
    };
  }

  queue(kind, text = "") {
    this.events.push({ kind, text });
    const wake = this.wake;
    this.wake = null;
    wake?.();
  }

  // --- What the host calls ----------------------------------------------------------------
  nextEventKind() { return this.events.length ? this.events[0].kind : 0; }
  nextEventText() { return this.events[0].text; }
  dropEvent() { this.events.shift(); }

  // Resolved by the next event: nothing runs until then.
  eventArrives() {
    if (this.events.length) return Promise.resolve();
    return new Promise((resolve) => { this.wake = resolve; });
  }

  // A message to ourselves comes back after the browser's pending work, unlike a timer,
  // which the browser holds back for milliseconds.
  yieldBriefly() {
    return new Promise((resolve) => {
      this.yielded = resolve;
      this.channel.port2.postMessage(null);
    });
  }

  present(rgba, width, height, textCursor, text) {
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
    this.context.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (textCursor) {
      const percent = (part, whole) => `${(100 * part) / whole}%`;
      cursor.style.left = percent(textCursor.x, width);
      cursor.style.top = percent(textCursor.y, height);
      cursor.style.width = percent(textCursor.width, width);
      cursor.style.height = percent(textCursor.height, height);
      cursor.style.display = "block";
    } else {
      cursor.style.display = "none";
    }
  }

  captureMoment(keyWait) {
    if (keyWait) this.keyWaitTimes.push(performance.now());
    if (this.capturing) this.captures.push(this.context.getImageData(0, 0, canvas.width, canvas.height));
  }

  beep() {
    try {
      this.audio ??= new AudioContext();
      const tone = this.audio.createOscillator();
      const level = this.audio.createGain();
      tone.type = "square";
      tone.frequency.value = beepHz;
      level.gain.value = 0.05;
      tone.connect(level).connect(this.audio.destination);
      tone.start();
      tone.stop(this.audio.currentTime + beepSeconds);
    } catch {
      // No audio on this page: the beep is silent.
    }
  }

  downloadScreenshot(name) {
    canvas.toBlob((png) => {
      if (!png) return;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(png);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      this.showMessage(`Saved ${name}`);
    }, "image/png");
  }

  showMessage(text) {
    note.textContent = text;
  }
}

const page = new Page();

// --- Fitting the screen to the window ----------------------------------------------------
function fit() {
  const size = displaySize(screen.clientWidth, screen.clientHeight, window.devicePixelRatio || 1);
  monitor.style.width = `${size.width}px`;
  monitor.style.height = `${size.height}px`;
}
new ResizeObserver(fit).observe(screen);
fit();

// --- Keys, paste, clicks --------------------------------------------------------------------
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    screen.requestFullscreen?.().catch(() => page.showMessage("Full screen is not allowed here"));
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
    if (!event.repeat) page.queue(Event.screenshot);
    return;
  }
  // Ctrl+V and Shift+Insert paste: the browser sends the paste event that follows.
  if ((ctrl && event.key.toLowerCase() === "v") || (event.shiftKey && event.key === "Insert")) return;
  // The browser's own shortcuts stay the browser's; only Ctrl+C goes to the PC.
  if ((ctrl && event.key.toLowerCase() !== "c") || event.altKey) return;
  event.preventDefault();
  page.queue(Event.key, (ctrl ? "1" : "0") + event.key);
});

window.addEventListener("keyup", (event) => {
  if (loneModifier === null || event.code !== loneModifier) return;
  loneModifier = null;
  page.queue(Event.press);
});

window.addEventListener("blur", () => { loneModifier = null; });

window.addEventListener("paste", (event) => {
  event.preventDefault();
  page.queue(Event.paste, event.clipboardData?.getData("text/plain") ?? "");
});

screen.addEventListener("click", () => page.queue(Event.click));

for (const [id, action] of [["fullscreen", toggleFullscreen], ["screenshot", () => page.queue(Event.screenshot)]]) {
  const button = document.getElementById(id);
  button.addEventListener("click", () => { action(); button.blur(); });
}

// --- Pictures of the user's own --------------------------------------------------------------
let files = null;  // the program's file system, once it runs

// A name the program's folder can hold: the file's own, without anything that reads as a path.
function safeName(name) {
  const cleaned = name.replace(/[\/\\\x00-\x1f]/g, "_").trim();
  return cleaned === "" || cleaned === "." || cleaned === ".." ? "picture.bmp" : cleaned;
}

async function takePicture(file) {
  if (!files || !file) return;
  try {
    let name, bytes;
    if (isBmpFile(file)) {
      name = safeName(file.name);
      bytes = new Uint8Array(await file.arrayBuffer());
    } else {
      name = safeName(bmpNameFor(file.name));
      bytes = await pictureToBmp(file);
      page.showMessage(`Made ${name} from ${file.name}`);
    }
    files.writeFile(name, bytes);
    page.queue(Event.drop, name);
  } catch {
    page.showMessage(`${file.name} is not a picture this browser can read`);
    page.beep();
  }
}

document.getElementById("open").addEventListener("click", (event) => {
  picker.click();
  event.currentTarget.blur();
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
async function fetchSamples() {
  try {
    const names = await (await fetch("samples/index.json")).json();
    return await Promise.all(names.map(async (name) => {
      const response = await fetch(`samples/${encodeURIComponent(name)}`);
      if (!response.ok) throw new Error(name);
      return [name, new Uint8Array(await response.arrayBuffer())];
    }));
  } catch {
    page.showMessage("The sample pictures could not be loaded; open a picture of your own");
    return [];
  }
}

async function start() {
  if (typeof WebAssembly !== "object") return;
  const [program, samples] = await Promise.all([createMosaiko({ page }), fetchSamples()]);
  program.FS.mkdir("/pictures");
  program.FS.chdir("/pictures");
  for (const [name, bytes] of samples) program.FS.writeFile(name, bytes);
  files = program.FS;
  window.mosaiko = page;
  program.callMain([]);
}

start().catch((error) => page.showMessage(`mosaiko could not start: ${error}`));
