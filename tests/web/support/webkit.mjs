// WebKitGTK for the web tests: its MiniBrowser driven through WebKitWebDriver (W3C WebDriver
// over HTTP) on an Xvfb display of its own, behind a page object with the few calls of
// puppeteer's that the shared helpers use (evaluate, waitForFunction, the keyboard).
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { serveSite } from "../../../scripts/serve-web.mjs";
import { site, temporaryFolder } from "./browser.mjs";

const driverBinary = "/usr/bin/WebKitWebDriver";
const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const xvfb = "/usr/bin/Xvfb";

// Why WebKitGTK cannot be driven here, or false when it can.
export const webkitMissing = [driverBinary, miniBrowser, xvfb].every((file) => existsSync(file))
  ? false : "WebKitGTK's WebDriver (webkit2gtk-driver) or Xvfb is not installed";

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

function startXvfb() {
  const display = spawn(xvfb, ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((done, fail) => {
    display.once("error", fail);
    display.stdout.once("data", (number) => done({ display, name: `:${String(number).trim()}` }));
  });
}

// Until the driver answers on `port`: it says nothing when it is ready, so it is asked.
async function untilListening(driver, port) {
  let exitCode = null;
  driver.once("exit", (code) => { exitCode = code; });
  for (let tries = 0; tries < 200; ++tries) {
    if (exitCode !== null) throw new Error(`WebKitWebDriver ended with ${exitCode}`);
    const status = await fetch(`http://127.0.0.1:${port}/status`).then((response) => response.json(), () => null);
    if (status?.value?.ready) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error("WebKitWebDriver did not answer");
}

// The WebDriver keys for the names the tests press.
const keyCodes = { Enter: "\uE007", Backspace: "\uE003", Tab: "\uE004", Escape: "\uE00C", Control: "\uE009",
  Shift: "\uE008", ArrowLeft: "\uE012", ArrowRight: "\uE014", Home: "\uE011", End: "\uE010", " ": " " };

// A function of the page's and its arguments as a WebDriver script, which answers through
// the callback WebDriver puts last.
function asyncScript(fn) {
  return `const done = arguments[arguments.length - 1];
    Promise.resolve().then(() => (${fn})(...Array.from(arguments).slice(0, -1)))
      .then((value) => done({ value }), (error) => done({ error: String(error) }));`;
}

export async function startWebKit() {
  const home = temporaryFolder();
  const { display, name } = await startXvfb();
  const port = await freePort();
  const driver = spawn(driverBinary, [`--port=${port}`], {
    env: { PATH: "/usr/sbin:/usr/bin:/sbin:/bin", HOME: home, DISPLAY: name, LANG: "C.UTF-8", TZ: "UTC",
      XDG_CONFIG_HOME: join(home, "config"), XDG_CACHE_HOME: join(home, "cache"), XDG_DATA_HOME: join(home, "data") },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const server = await serveSite(site, 0, "127.0.0.1", { isolate: true });
  const origin = `http://127.0.0.1:${server.address().port}/`;
  const stop = async () => {
    driver.kill();
    display.kill();
    await new Promise((done) => server.close(done));
  };
  try {
    await untilListening(driver, port);
  } catch (error) {
    await stop();
    throw error;
  }

  const call = async (method, path, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${path}`, {
      method, headers: { "Content-Type": "application/json" }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${path}: ${value?.message ?? response.status}`);
    return value;
  };

  return {
    origin,
    // A new browser window on `query`, once the program runs in it; or, where this WebKitGTK
    // lacks the shared memory the program's worker needs, with `lacking` saying so.
    async openPage(query = "?build-time=0&capture") {
      const { sessionId } = await call("POST", "/session", { capabilities: { alwaysMatch: {
        "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] } } } });
      const at = `/session/${sessionId}`;
      await call("POST", `${at}/timeouts`, { script: 60_000 });
      const evaluate = async (fn, ...args) => {
        const answer = await call("POST", `${at}/execute/async`, { script: asyncScript(fn), args });
        if (answer.error) throw new Error(answer.error);
        return answer.value;
      };
      const keys = (actions) => call("POST", `${at}/actions`, { actions: [{ type: "key", id: "keyboard", actions }] });
      const code = (key) => keyCodes[key] ?? key;
      const page = {
        evaluate,
        // Until `fn` holds, looked at once a frame.
        waitForFunction: (fn, options, ...args) => evaluate(`(...args) => new Promise((done) => {
          const look = () => ((${fn})(...args) ? done(true) : requestAnimationFrame(look));
          look();
        })`, ...args),
        keyboard: {
          down: (key) => keys([{ type: "keyDown", value: code(key) }]),
          up: (key) => keys([{ type: "keyUp", value: code(key) }]),
          press: (key) => keys([{ type: "keyDown", value: code(key) }, { type: "keyUp", value: code(key) }]),
          type: (text) => keys(Array.from(text).flatMap((c) => [{ type: "keyDown", value: c }, { type: "keyUp", value: c }])),
        },
        close: () => call("DELETE", at),
      };
      try {
        await call("POST", `${at}/url`, { url: origin + query });
        if (await evaluate(() => typeof SharedArrayBuffer === "undefined")) {
          page.lacking = "this WebKitGTK has no SharedArrayBuffer, which the page's worker needs";
        } else {
          await page.waitForFunction(() => window.mosaiko !== undefined);
        }
      } catch (error) {
        await page.close();
        throw error;
      }
      return page;
    },
    close: stop,
  };
}
