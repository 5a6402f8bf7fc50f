// What the web tests share: the site served on 127.0.0.1, Debian's chromium (or, with
// MOSAIKO_BROWSER=firefox, Firefox ESR through WebDriver BiDi) started headless in an
// environment of its own, the page opened and driven, and the native binary's captures of
// the same keys to compare with.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { serveSite } from "../../../scripts/serve-web.mjs";

export const site = process.env.MOSAIKO_SITE ?? new URL("../../../build-web/site", import.meta.url).pathname;
export const binary = process.env.MOSAIKO_BINARY ?? new URL("../../../build-web/native/mosaiko", import.meta.url).pathname;
export const samples = join(site, "samples");
const chromium = process.env.MOSAIKO_CHROMIUM ?? "/usr/bin/chromium";
const firefox = process.env.MOSAIKO_FIREFOX ?? "/usr/bin/firefox-esr";
export const browserName = process.env.MOSAIKO_BROWSER ?? "chromium";
if (!["chromium", "firefox"].includes(browserName)) throw new Error(`MOSAIKO_BROWSER=${browserName}: chromium or firefox`);
// For a test that drives Chromium's own DevTools protocol: its reason to skip elsewhere.
export const chromiumOnly = browserName === "chromium" ? false : "it drives Chromium's DevTools protocol";

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), "mosaiko-web-"));
}

// A home, configuration and locale of the browser's own; never the caller's display.
function browserEnvironment(home) {
  for (const dir of ["config", "cache", "data"]) mkdirSync(join(home, dir), { recursive: true });
  return {
    PATH: "/usr/sbin:/usr/bin:/sbin:/bin",
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_DATA_HOME: join(home, "data"),
    LANG: "C.UTF-8",
    TZ: "UTC",
  };
}

function launchChromium(home, acceptInsecureCerts) {
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    acceptInsecureCerts,
    env: browserEnvironment(home),
    // This machine's network is closed: nothing may reach out to it.
    args: [...sandbox, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${join(home, "profile")}`],
  });
}

// Firefox saves downloads in one folder of the session's, without asking.
function launchFirefox(home, downloads, acceptInsecureCerts) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: firefox,
    headless: true,
    acceptInsecureCerts,
    env: browserEnvironment(home),
    extraPrefsFirefox: {
      "browser.download.folderList": 2,
      "browser.download.dir": downloads,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.download.start_downloads_in_tmp_dir": false,
      "full-screen-api.allow-trusted-requests-only": false,
      "full-screen-api.transition-duration.enter": "0 0",
      "full-screen-api.transition-duration.leave": "0 0",
    },
  });
}

// The site's server and one browser, for a whole test file; `folder` and `isolate` serve
// another folder, or without the headers that isolate the page; `acceptInsecureCerts` has the
// browser take a certificate it cannot verify, as a user does who accepts a self-signed one.
export async function startBrowser({ folder = site, isolate = true, acceptInsecureCerts = false } = {}) {
  const home = temporaryFolder();
  const downloads = join(home, "downloads");
  mkdirSync(downloads);
  const server = await serveSite(folder, 0, "127.0.0.1", { isolate });
  const browser = browserName === "firefox" ? await launchFirefox(home, downloads, acceptInsecureCerts)
    : await launchChromium(home, acceptInsecureCerts);
  const origin = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    origin,
    home,
    server,
    // Where the page's downloads go from now on: an empty folder.
    async downloadsOf(page) {
      if (browserName === "firefox") {
        for (const name of readdirSync(downloads)) rmSync(join(downloads, name), { recursive: true, force: true });
        return downloads;
      }
      const folder = temporaryFolder();
      const client = await page.createCDPSession();
      await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      return folder;
    },
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// Opens the page at `query` in a fresh tab, once the program is running; `beforeLoad` runs
// in the page before its own scripts.
export async function openPage(session, query = "?build-time=0&capture",
  { viewport = { width: 1024, height: 800 }, beforeLoad = null } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport(viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  page.scriptErrors = [];
  page.on("pageerror", (error) => page.scriptErrors.push(error.message));
  await page.goto(session.origin + query);
  await page.waitForFunction(() => window.mosaiko !== undefined);
  return page;
}

// Closes a page opened by openPage, which must have met no script error.
export async function closePage(page) {
  const errors = page.scriptErrors ?? [];
  await page.close();
  if (errors.length > 0) throw new Error(`the page's script failed: ${errors.join("; ")}`);
}

export function keyWaits(page) {
  return page.evaluate(() => window.mosaiko.keyWaitTimes.length);
}

// Until the page has begun key wait number `count` (from 1).
export async function untilKeyWait(page, count) {
  await page.waitForFunction((n) => window.mosaiko.keyWaitTimes.length >= n, { timeout: 60_000 }, count);
}

export function screenText(page) {
  return page.evaluate(() => document.getElementById("canvas").textContent);
}

export async function untilScreenShows(page, text) {
  await page.waitForFunction((t) => document.getElementById("canvas").textContent.includes(t),
    { timeout: 60_000 }, text);
}

// Types a script in the headless binary's notation: "\r" Enter, "\x03" Ctrl+C, "\b" Backspace,
// "\x1b[D" Left, "\x1b[C" Right, "\x1b[H" Home, "\x1b[F" End; anything else as it stands.
export async function typeScript(page, script) {
  const named = [["\x1b[D", "ArrowLeft"], ["\x1b[C", "ArrowRight"], ["\x1b[H", "Home"], ["\x1b[F", "End"],
    ["\r", "Enter"], ["\b", "Backspace"]];
  for (let rest = script; rest.length > 0;) {
    const match = named.find(([code]) => rest.startsWith(code));
    if (match) {
      await page.keyboard.press(match[1]);
      rest = rest.slice(match[0].length);
    } else if (rest[0] === "\x03") {
      await page.keyboard.down("Control");
      await page.keyboard.press("c");
      await page.keyboard.up("Control");
      rest = rest.slice(1);
    } else {
      await page.keyboard.type(rest[0]);
      rest = rest.slice(1);
    }
  }
}

// The headless binary's captures for `keys`, run among `folder`'s pictures: the PNG files
// (base64) and the text screens' text files, each in order, and what it printed at its end.
export function nativeRun(keys, folder = samples) {
  const captures = temporaryFolder();
  const run = spawnSync(binary, ["--headless", "--capture", captures], {
    cwd: folder,
    input: keys,
    env: { PATH: "/usr/sbin:/usr/bin:/sbin:/bin", HOME: captures, LANG: "C.UTF-8", TERM: "dumb" },
    timeout: 120_000,
  });
  if (run.status !== 0) throw new Error(`mosaiko --headless ended with ${run.status}: ${run.stderr}`);
  const files = (suffix, encoding) => readdirSync(captures).filter((name) => name.endsWith(suffix)).sort()
    .map((name) => readFileSync(join(captures, name)).toString(encoding));
  const result = { pngs: files(".png", "base64"), texts: files(".txt", "utf8"), output: run.stdout.toString() };
  rmSync(captures, { recursive: true, force: true });
  return result;
}

export function nativeCaptures(keys, folder = samples) {
  return nativeRun(keys, folder).pngs;
}

// How many pixels of the page's capture `index` differ from a PNG (base64); -1 if the sizes differ.
export function differingPixels(page, index, png) {
  return page.evaluate(async (i, base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const expected = context.getImageData(0, 0, picture.width, picture.height).data;
    const actual = window.mosaiko.captures[i];
    if (!actual || actual.width !== picture.width || actual.height !== picture.height) return -1;
    let differing = 0;
    for (let p = 0; p < expected.length; p += 4) {
      if (expected[p] !== actual.data[p] || expected[p + 1] !== actual.data[p + 1] ||
          expected[p + 2] !== actual.data[p + 2]) ++differing;
    }
    return differing;
  }, index, png);
}

export function captureCount(page) {
  return page.evaluate(() => window.mosaiko.captures.length);
}

// Puts a file into the page as the picker gives it.
export async function choosePicture(page, path) {
  const input = await page.$("#picker");
  await input.uploadFile(path);
}

// Drops a file (its bytes, under `name`) on the screen, as a file manager does.
export async function dropPicture(page, name, bytes, type = "") {
  await page.evaluate((fileName, base64, mime) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName, { type: mime }));
    const screen = document.getElementById("screen");
    screen.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    screen.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, Buffer.from(bytes).toString("base64"), type);
}

export function imageMagick(...args) {
  return execFileSync("convert", args);
}
