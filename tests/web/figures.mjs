// Measures the web page's figures in headless chromium on 127.0.0.1 (`make web-figures`):
// navigation to the first prompt, the transfer size gzipped without the samples, a quality-1
// conversion beside the native binary's in the same run, and the processor time over 5 s of
// a key wait beside a blank page's.
import { closeSync, existsSync, openSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { once } from "node:events";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { binary, samples, site, startBrowser, temporaryFolder, typeScript, untilKeyWait } from "./support/browser.mjs";

const prompt = "Please state the bitmap file to load";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function freshPage(session) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  return { page, close: () => context.close() };
}

async function firstPromptMilliseconds(session) {
  const { page, close } = await freshPage(session);
  await page.goto(session.origin + "?build-time=0");
  const shown = await page.waitForFunction((text) => {
    const canvas = document.getElementById("canvas");
    return canvas && canvas.textContent.includes(text) ? performance.now() : false;
  }, { polling: "mutation", timeout: 30_000 }, prompt);
  const milliseconds = await shown.jsonValue();
  await close();
  return milliseconds;
}

function transferBytes() {
  let total = 0;
  for (const name of readdirSync(site)) {
    const path = join(site, name);
    if (statSync(path).isFile()) total += gzipSync(readFileSync(path), { level: 9 }).length;
  }
  return total;
}

// From the key that ends the two-tone picture's wait to the wait at the finished mosaic, and
// how many frames the page drew meanwhile. With `earlierRuns`, that many whole runs of the same
// conversion go first in the same page, so that the browser has its optimised code for the walk
// at hand; a fresh page walks in the quick first-tier code it starts with.
async function webConversion(session, sample, query = "?build-time=0", earlierRuns = 0) {
  const { page, close } = await freshPage(session);
  await page.goto(session.origin + query);
  await page.waitForFunction(() => window.mosaiko !== undefined);
  for (let run = 0; run < earlierRuns; ++run) {
    const waits = await page.evaluate(() => window.mosaiko.keyWaitTimes.length);
    await typeScript(page, `${sample}\r1\r`);
    for (const wait of [1, 2]) {
      await untilKeyWait(page, waits + wait);
      await page.keyboard.press("Space");
    }
    await page.waitForFunction(() => document.getElementById("note").textContent.includes("has ended"));
    await page.keyboard.press("Space");
    await page.waitForFunction((text) => document.getElementById("canvas").textContent.includes(text), {}, prompt);
  }
  const waits = await page.evaluate(() => window.mosaiko.keyWaitTimes.length);
  await typeScript(page, `${sample}\r1\r`);
  await untilKeyWait(page, waits + 1);
  await page.evaluate(() => {
    window.framesDrawn = 0;
    const present = window.mosaiko.present.bind(window.mosaiko);
    window.mosaiko.present = (...frame) => { ++window.framesDrawn; present(...frame); };
    // In the capture phase, before the page's own listener hands the key to the program.
    window.addEventListener("keydown", () => { window.pressedAt = performance.now(); window.framesDrawn = 0; }, true);
  });
  await page.keyboard.press("Space");
  await untilKeyWait(page, waits + 2);
  const result = await page.evaluate((at) => ({ milliseconds: window.mosaiko.keyWaitTimes[at] - window.pressedAt,
                                                frames: window.framesDrawn }), waits + 1);
  await close();
  return result;
}

// The same span natively: between the captures written at those two key waits, each there
// under its name once it is written. The script looks for them without a pause: the files'
// times of change come from a clock that may move only every few milliseconds, and a watch
// on the folder hears of them a fraction of a millisecond late, both much of a 1 ms span.
// A look can still come late, when the system runs something else meanwhile (the browser's
// own work after a page closes, often): a reading whose files may have come more than 0.05 ms
// before they were seen is taken again.
const nativeUncertainty = 0.05;

async function nativeRun(sample) {
  const captures = temporaryFolder();
  const keys = temporaryFolder();
  writeFileSync(join(keys, "script"), `${sample}\r1\r  `);
  const input = openSync(join(keys, "script"), "r");
  const run = spawn(binary, ["--headless", "--capture", captures], {
    cwd: samples, env: { PATH: "/usr/bin:/bin", HOME: captures, TERM: "dumb" }, stdio: [input, "ignore", "ignore"],
  });
  const ended = once(run, "close");
  closeSync(input);
  // When the file was first seen, and how long after the start of the last look that missed
  // it; a file there at the first look may have come at any time before.
  const appearance = (name) => {
    const path = join(captures, name);
    const giveUp = performance.now() + 10_000;
    let missed = -Infinity;
    for (let look = performance.now(); !existsSync(path); look = performance.now()) {
      if (look > giveUp) throw new Error(`the native run of ${sample} made no ${name}`);
      missed = look;
    }
    const seen = performance.now();
    return { seen, late: seen - missed };
  };
  try {
    const first = appearance("002.png");
    const second = appearance("003.png");
    return { milliseconds: second.seen - first.seen, late: Math.max(first.late, second.late) };
  } finally {
    await ended;
    for (const folder of [captures, keys]) rmSync(folder, { recursive: true, force: true });
  }
}

async function nativeConversionMilliseconds(sample) {
  // The browser's work after the last page closed is left to end first.
  await sleep(300);
  for (let attempt = 1; ; ++attempt) {
    const { milliseconds, late } = await nativeRun(sample);
    if (late <= nativeUncertainty) return milliseconds;
    if (attempt === 20) throw new Error(`every native run of ${sample} was seen more than ${nativeUncertainty} ms late`);
  }
}

async function scriptAndTaskMilliseconds(page, seconds) {
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const read = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return [value("ScriptDuration"), value("TaskDuration")];
  };
  await sleep(500);
  const [script0, task0] = await read();
  await sleep(seconds * 1000);
  const [script1, task1] = await read();
  return { script: (script1 - script0) * 1000, task: (task1 - task0) * 1000 };
}

async function idleFigures(session) {
  const blank = await freshPage(session);
  await blank.page.goto("about:blank");
  const browserOwn = await scriptAndTaskMilliseconds(blank.page, 5);
  await blank.close();
  const { page, close } = await freshPage(session);
  await page.goto(session.origin + "?build-time=0");
  await page.waitForFunction(() => window.mosaiko !== undefined);
  await typeScript(page, "logo\r8\r");
  await untilKeyWait(page, 1);
  const waiting = await scriptAndTaskMilliseconds(page, 5);
  await close();
  return { browserOwn, waiting };
}

const session = await startBrowser();
try {
  const prompts = [];
  for (let i = 0; i < 5; ++i) prompts.push(await firstPromptMilliseconds(session));
  console.log(`navigation to the first prompt: median ${median(prompts).toFixed(0)} ms ` +
              `(${prompts.map((ms) => ms.toFixed(0)).join(", ")})`);
  console.log(`transfer size, gzip -9, without the samples: ${(transferBytes() / 1024).toFixed(1)} KiB`);
  for (const sample of ["logo", "rose"]) {
    const web = [];
    const native = [];
    // A run, native or in a page, may keep to the slower of two speeds, about two thirds of
    // the faster, from its start to its end; nine of each put the medians on the speed most
    // of them ran at.
    for (let i = 0; i < 9; ++i) {
      native.push(await nativeConversionMilliseconds(sample));
      web.push((await webConversion(session, sample)).milliseconds);
    }
    const range = (values) => `${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}`;
    // A web run and the native run just before it most often ran at the same speed, whichever
    // speed the medians fell on.
    const pairs = web.map((milliseconds, i) => milliseconds / native[i]);
    console.log(`quality-1 conversion of ${sample}: web ${median(web).toFixed(1)} ms (${range(web)}), native ` +
                `${median(native).toFixed(2)} ms (${range(native)}), ${(median(web) / median(native)).toFixed(2)}x; ` +
                `each web run over the native run before it ${median(pairs).toFixed(2)}x (${range(pairs)})`);
  }
  const later = [];
  for (let i = 0; i < 5; ++i) later.push((await webConversion(session, "logo", "?build-time=0", 2)).milliseconds);
  console.log(`the third quality-1 conversion of logo in one page: web ${median(later).toFixed(1)} ms`);
  const paced = await webConversion(session, "logo", "");
  console.log(`quality-1 build of logo at the default 2 s: ${paced.milliseconds.toFixed(0)} ms in ${paced.frames} frames`);
  const { browserOwn, waiting } = await idleFigures(session);
  console.log(`over 5 s of a key wait: script ${waiting.script.toFixed(2)} ms, tasks ${waiting.task.toFixed(2)} ms; ` +
              `a blank page: script ${browserOwn.script.toFixed(2)} ms, tasks ${browserOwn.task.toFixed(2)} ms`);
} finally {
  await session.close();
}
