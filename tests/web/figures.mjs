// Measures the web page's figures in headless chromium on 127.0.0.1 (`make web-figures`):
// navigation to the first prompt, the transfer size gzipped without the samples, a quality-1
// conversion beside the native binary's in the same run, the frames of the 2 s build from a
// DevTools trace, and the processor time over 5 s of a key wait beside a blank page's, on the
// page's thread and in all of the browser's processes (the program's worker among them).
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

// The processor time of each of the browser's processes, in ms, from the browser itself.
async function processMilliseconds(browserSession) {
  const { processInfo } = await browserSession.send("SystemInfo.getProcessInfo");
  return new Map(processInfo.map((process) => [process.id, { type: process.type, ms: process.cpuTime * 1000 }]));
}

// The time spent between two readings by the processes in both, by all of them and by the
// renderers (where the page's thread and its worker run).
function spent(before, after) {
  let all = 0;
  let renderers = 0;
  for (const [id, { type, ms }] of after) {
    if (!before.has(id)) continue;
    const delta = ms - before.get(id).ms;
    all += delta;
    if (type === "renderer") renderers += delta;
  }
  return { all, renderers };
}

// Over `seconds`: the page's script and task time on its thread, and the processes' time.
async function idleMilliseconds(page, browserSession, seconds) {
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const read = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return { script: value("ScriptDuration"), task: value("TaskDuration"),
             processes: await processMilliseconds(browserSession) };
  };
  // What the page's start left to do in the background (compiling, collecting) ends first.
  await sleep(2000);
  const before = await read();
  await sleep(seconds * 1000);
  const after = await read();
  return { script: (after.script - before.script) * 1000, task: (after.task - before.task) * 1000,
           ...spent(before.processes, after.processes) };
}

async function idleFigures(session) {
  const browserSession = await session.browser.target().createCDPSession();
  const blank = await freshPage(session);
  await blank.page.goto("about:blank");
  const browserOwn = await idleMilliseconds(blank.page, browserSession, 5);
  await blank.close();
  const { page, close } = await freshPage(session);
  await page.goto(session.origin + "?build-time=0");
  await page.waitForFunction(() => window.mosaiko !== undefined);
  await typeScript(page, "logo\r8\r");
  await untilKeyWait(page, 1);
  const waiting = await idleMilliseconds(page, browserSession, 5);
  await close();
  await browserSession.detach();
  return { browserOwn, waiting };
}

// The build of logo's mosaic at the default 2 s under a DevTools trace: how many frames the
// page painted and at what rate, the longest time between two of its animation frames, and
// its thread's longest task.
async function buildFrames(session) {
  const { page, close } = await freshPage(session);
  await page.goto(session.origin);
  await page.waitForFunction(() => window.mosaiko !== undefined);
  await typeScript(page, "logo\r1\r");
  await untilKeyWait(page, 1);
  await page.evaluate(() => {
    window.paintTimes = [];
    const present = window.mosaiko.present.bind(window.mosaiko);
    window.mosaiko.present = (...frame) => { window.paintTimes.push(performance.now()); present(...frame); };
  });
  await page.tracing.start({ categories: ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline.frame"] });
  await page.keyboard.press("Space");
  await untilKeyWait(page, 2);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const paintTimes = await page.evaluate(() => window.paintTimes);
  await close();
  const events = trace.traceEvents;
  const mainThreads = new Set(events.filter((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain")
    .map((e) => `${e.pid}:${e.tid}`));
  const onMain = (e) => mainThreads.has(`${e.pid}:${e.tid}`);
  const frames = events.filter((e) => e.name === "FireAnimationFrame" && onMain(e)).map((e) => e.ts).sort((a, b) => a - b);
  const gaps = frames.slice(1).map((ts, i) => (ts - frames[i]) / 1000);
  const tasks = events.filter((e) => e.ph === "X" && (e.name === "RunTask" || e.name === "ThreadControllerImpl::RunTask") && onMain(e));
  const span = paintTimes.at(-1) - paintTimes[0];
  return {
    painted: paintTimes.length,
    rate: (1000 * (paintTimes.length - 1)) / span,
    longestPaintGap: Math.max(...paintTimes.slice(1).map((t, i) => t - paintTimes[i])),
    animationFrames: frames.length,
    longestAnimationGap: Math.max(...gaps),
    longestTask: Math.max(0, ...tasks.map((e) => e.dur / 1000)),
  };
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
  const build = await buildFrames(session);
  console.log(`the 2 s build of logo at quality 1, traced: ${build.painted} frames painted, ` +
              `${build.rate.toFixed(1)} a second, at most ${build.longestPaintGap.toFixed(1)} ms apart; ` +
              `${build.animationFrames} animation frames, at most ${build.longestAnimationGap.toFixed(1)} ms apart; ` +
              `longest task on the page's thread ${build.longestTask.toFixed(1)} ms`);
  const { browserOwn, waiting } = await idleFigures(session);
  const line = ({ script, task, renderers, all }) => `script ${script.toFixed(2)} ms, tasks ${task.toFixed(2)} ms, ` +
    `its renderer ${renderers.toFixed(1)} ms, all processes ${all.toFixed(0)} ms`;
  console.log(`over 5 s of a key wait: ${line(waiting)}; a blank page: ${line(browserOwn)}`);
} finally {
  await session.close();
}
