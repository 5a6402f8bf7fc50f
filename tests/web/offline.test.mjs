// The page served for real: offline after one visit, from any sub-path of a static server that
// sends no isolation headers, a new build replacing the one kept, a sentence from disk, and on
// another machine's address over plain http and over https.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdirSync, rmSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { join } from "node:path";
import { certificateNames, serveSite, siteCertificate } from "../../scripts/serve-web.mjs";
import { browserName, closePage, openPage, site, startBrowser, temporaryFolder, untilScreenShows } from "./support/browser.mjs";

const prompt = "Please state the bitmap file to load";
const stamp = new URL("../../hosts/web/stamp_service_worker.cmake", import.meta.url).pathname;
const template = new URL("../../hosts/web/service-worker.js.in", import.meta.url).pathname;
const folders = [];
after(() => { for (const folder of folders) rmSync(folder, { recursive: true, force: true }); });

// A copy of the site at `subPath` in a folder of its own, which a test may change.
function copyOfSite(subPath) {
  const root = temporaryFolder();
  folders.push(root);
  const copy = join(root, subPath);
  mkdirSync(copy, { recursive: true });
  cpSync(site, copy, { recursive: true });
  return { root, copy };
}

// An address of this machine's that is not the loopback, where a browser's page is not secure.
const outsideAddress = Object.values(networkInterfaces()).flat()
  .find((address) => address.family === "IPv4" && !address.internal)?.address;

const keptCaches = (page) => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith("mosaiko-")));

// Until the service worker has kept the site, is active and controls the page: one still
// activating holds back the page's requests.
async function untilKept(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }));
    }
  });
  await page.waitForFunction(() => navigator.serviceWorker.controller?.state === "activated", { polling: 100 });
}

describe("the page served for real", () => {
  it("reaches the first prompt offline after one visit", async () => {
    const session = await startBrowser();
    try {
      const page = await openPage(session);
      await untilScreenShows(page, prompt);
      await untilKept(page);
      // The server is gone; in Chromium no request leaves the page either. Firefox's BiDi
      // cannot fail the requests its service worker answers, so there the server alone is cut.
      if (browserName === "chromium") {
        await page.setRequestInterception(true);
        page.on("request", (request) => request.abort("internetdisconnected"));
      }
      session.server.closeAllConnections();
      await new Promise((done) => session.server.close(done));
      await page.reload();
      await untilScreenShows(page, prompt);
      assert.equal(await page.evaluate(() => crossOriginIsolated), true);
      await closePage(page);
    } finally {
      await session.close();
    }
  });

  it("isolates itself where the server sends no headers, served from a sub-path", async () => {
    const { root } = copyOfSite("deep/mosaiko");
    const session = await startBrowser({ folder: root, isolate: false });
    try {
      const page = await session.browser.newPage();
      await page.goto(`${session.origin}deep/mosaiko/?build-time=0`);
      // The first load registers the service worker and loads once more under it.
      await untilScreenShows(page, prompt);
      assert.equal(await page.evaluate(() => crossOriginIsolated), true);
      assert.equal(await page.evaluate(() => location.pathname), "/deep/mosaiko/");
      await page.close();
    } finally {
      await session.close();
    }
  });

  it("replaces the site it keeps with a new build, and says so", async () => {
    const { root, copy } = copyOfSite("");
    const session = await startBrowser({ folder: root });
    try {
      const page = await openPage(session);
      await untilKept(page);
      const [first] = await keptCaches(page);
      assert.match(first, /^mosaiko-[0-9a-f]{16}$/);
      appendFileSync(join(copy, "mosaiko.mjs"), "\n// a new build\n");
      execFileSync("cmake", [`-DSITE=${copy}`, `-DTEMPLATE=${template}`, "-P", stamp]);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async (old) => {
        const names = (await caches.keys()).filter((name) => name.startsWith("mosaiko-"));
        return names.length === 1 && names[0] !== old;
      }, { polling: 100 }, first);
      // The page runs on with the build it was loaded with, and says that a new one is ready.
      await page.waitForFunction(() => document.getElementById("note").textContent.includes("new build"));
      await closePage(page);
    } finally {
      await session.close();
    }
  });

  it("says in a sentence, opened from disk, that it must be served and how", async () => {
    const session = await startBrowser();
    try {
      const page = await session.browser.newPage();
      await page.goto(`file://${join(site, "index.html")}`);
      const shown = await page.evaluate(() => {
        const fallback = document.getElementById("fallback");
        return fallback.hidden ? "" : fallback.textContent;
      });
      assert.match(shown, /must be served.*make web-run/);
      await page.close();
    } finally {
      await session.close();
    }
  });

  it("says in a sentence, on another machine's plain http address, to open it securely",
    { skip: outsideAddress === undefined && "this machine has no address but the loopback" }, async () => {
      const session = await startBrowser();
      const server = await serveSite(site, 0, outsideAddress);
      try {
        const page = await session.browser.newPage();
        await page.goto(`http://${outsideAddress}:${server.address().port}/`);
        await page.waitForFunction(() => !document.getElementById("fallback").hidden);
        assert.match(await page.evaluate(() => document.getElementById("fallback").textContent),
          /secure page.*https.*127\.0\.0\.1/);
        await page.close();
      } finally {
        server.closeAllConnections();
        await new Promise((done) => server.close(done));
        await session.close();
      }
    });

  it("reaches the first prompt isolated over https on another machine's address, its certificate accepted",
    { skip: outsideAddress === undefined && "this machine has no address but the loopback" }, async () => {
      const folder = temporaryFolder();
      folders.push(folder);
      const tls = siteCertificate(join(folder, "tls"), certificateNames(outsideAddress));
      const session = await startBrowser({ acceptInsecureCerts: true });
      const server = await serveSite(site, 0, outsideAddress, { tls });
      try {
        const page = await session.browser.newPage();
        page.scriptErrors = [];
        page.on("pageerror", (error) => page.scriptErrors.push(error.message));
        await page.goto(`https://${outsideAddress}:${server.address().port}/?build-time=0`);
        await untilScreenShows(page, prompt);
        assert.deepEqual(await page.evaluate(() => [location.protocol, isSecureContext, crossOriginIsolated]),
          ["https:", true, true]);
        await closePage(page);
      } finally {
        server.closeAllConnections();
        await new Promise((done) => server.close(done));
        await session.close();
      }
    });
});
