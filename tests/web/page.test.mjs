// The page around the program: paste, the screenshot, full screen, the screen's size, the
// sentence for a browser without WebAssembly, and no work, on the page or in the program's
// worker, while a key is awaited.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { chromiumOnly, closePage, differingPixels, keyWaits, openPage, screenText, startBrowser, typeScript, untilKeyWait,
  untilScreenShows } from "./support/browser.mjs";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

function paste(page, text) {
  return page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData("text/plain", t);
    const event = new ClipboardEvent("paste", { bubbles: true, cancelable: true });
    // As the browser gives it: Firefox makes a made-up event's clipboard an empty one.
    Object.defineProperty(event, "clipboardData", { value: data });
    window.dispatchEvent(event);
  }, text);
}

const monitorSize = (page) => page.evaluate(() => {
  const box = document.getElementById("monitor").getBoundingClientRect();
  return [box.width, box.height];
});

describe("the page", () => {
  it("types the first line of a paste into the reply and presses no Enter", async () => {
    const page = await openPage(session);
    await paste(page, "logo\nrose");
    await untilScreenShows(page, "load... logo");
    await new Promise((done) => setTimeout(done, 200));
    assert.doesNotMatch(await screenText(page), /What quality/);
    await closePage(page);
  });

  it("downloads the screen as the capture's PNG, named by the time, at Ctrl+F5", async () => {
    const page = await openPage(session);
    const downloads = await session.downloadsOf(page);
    await typeScript(page, "logo\r8\r");
    await untilKeyWait(page, 1);
    await page.keyboard.down("Control");
    await page.keyboard.press("F5");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => document.getElementById("note").textContent.startsWith("Saved"));
    let names = [];
    for (let tries = 0; tries < 50 && names.length === 0; ++tries) {
      await new Promise((done) => setTimeout(done, 100));
      names = readdirSync(downloads).filter((name) => name.endsWith(".png"));
    }
    assert.equal(names.length, 1);
    assert.match(names[0], /^mosaiko-\d{8}-\d{6}\.png$/);
    // The page's capture at this key wait is the one to match (the second: the first is the
    // console before the mode changed).
    assert.equal(await differingPixels(page, 1, readFileSync(join(downloads, names[0])).toString("base64")), 0);
    assert.equal(await keyWaits(page), 1, "the screenshot key reached the PC as a press");
    await closePage(page);
  });

  it("switches full screen on and off with Alt+Enter and with the button", async () => {
    const page = await openPage(session);
    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    const altEnter = async () => {
      await page.keyboard.down("Alt");
      await page.keyboard.press("Enter");
      await page.keyboard.up("Alt");
    };
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullscreen(), "screen");
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    // None of it reached the reply.
    assert.match(await screenText(page), /load\.\.\. ?$/m);
    await closePage(page);
  });

  it("keeps the screen 4:3 as large as fits, at a whole scale where that comes near, following a resize", async () => {
    const page = await openPage(session, "?build-time=0", { viewport: { width: 1400, height: 1100 } });
    assert.deepEqual(await monitorSize(page), [1280, 960]);
    // Here twice 640×480 is little more than two thirds of what fits: all of it is taken.
    await page.setViewport({ width: 1000, height: 700 });
    await page.waitForFunction(() => document.getElementById("monitor").getBoundingClientRect().width < 1280);
    const area = await page.evaluate(() => [document.getElementById("screen").clientWidth,
      document.getElementById("screen").clientHeight]);
    const [width, height] = await monitorSize(page);
    assert.ok(Math.abs(width / height - 4 / 3) < 0.01, `${width}x${height}`);
    assert.ok(Math.abs(height - area[1]) <= 1 && width <= area[0], `${width}x${height} in ${area}`);
    await page.setViewport({ width: 500, height: 400 });
    await page.waitForFunction(() => document.getElementById("monitor").getBoundingClientRect().width <= 500);
    const [smallWidth, smallHeight] = await monitorSize(page);
    assert.ok(Math.abs(smallWidth / smallHeight - 4 / 3) < 0.01 && smallWidth <= 500, `${smallWidth}x${smallHeight}`);
    await closePage(page);
  });

  it("says in a sentence that WebAssembly is needed where the browser has none", async () => {
    const page = await session.browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto(session.origin);
    const shown = await page.evaluate(() => {
      const fallback = document.getElementById("fallback");
      return fallback.hidden ? "" : fallback.textContent;
    });
    assert.match(shown, /cannot run WebAssembly/);
    await closePage(page);
  });

  it("uses no processor time of its own while a key is awaited", { skip: chromiumOnly }, async () => {
    const page = await openPage(session);
    await typeScript(page, "logo\r8\r");
    await untilKeyWait(page, 1);
    const client = await page.createCDPSession();
    await client.send("Performance.enable");
    const scriptTime = async () => {
      const { metrics } = await client.send("Performance.getMetrics");
      return metrics.find((metric) => metric.name === "ScriptDuration").value;
    };
    // The renderers' processor time holds the program's worker's, which the page's metrics do not.
    const browserClient = await session.browser.target().createCDPSession();
    const rendererTime = async () => {
      const { processInfo } = await browserClient.send("SystemInfo.getProcessInfo");
      return new Map(processInfo.filter((process) => process.type === "renderer")
        .map((process) => [process.id, process.cpuTime * 1000]));
    };
    await new Promise((done) => setTimeout(done, 500));
    const before = await scriptTime();
    const renderersBefore = await rendererTime();
    await new Promise((done) => setTimeout(done, 5000));
    const spentMilliseconds = (await scriptTime() - before) * 1000;
    let renderersSpent = 0;
    for (const [id, milliseconds] of await rendererTime()) renderersSpent += milliseconds - (renderersBefore.get(id) ?? milliseconds);
    await browserClient.detach();
    console.log(`# over 5 s of a key wait: script ${spentMilliseconds.toFixed(2)} ms, renderers ${renderersSpent.toFixed(0)} ms`);
    assert.ok(spentMilliseconds < 1, `${spentMilliseconds} ms`);
    // A worker that did not sleep would spend all 5 s; the browser's own work spends some tens of ms.
    assert.ok(renderersSpent < 500, `${renderersSpent} ms in the renderers`);
    assert.equal(await keyWaits(page), 1);
    await closePage(page);
  });
});
