#!/usr/bin/env node
// Serves the web page's site: `serve-web.mjs SITE [PORT] [HOST]`; port 0 (the default) takes a
// free one, and the host is 127.0.0.1 unless named (0.0.0.0 serves every network this
// machine is on). Prints the addresses once it listens. Only files inside SITE are served,
// read-only, each with the headers that isolate the page from other sites, without which it
// has no shared memory for its worker.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { networkInterfaces } from "node:os";
import { extname, join, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".bmp": "image/bmp",
  ".png": "image/png",
};

export const isolationHeaders = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
  "Cross-Origin-Resource-Policy": "same-origin",
};

// `isolate: false` serves as a plain static host does, without the isolation headers.
export function serveSite(site, port = 0, host = "127.0.0.1", { isolate = true } = {}) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
      let file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error("outside the site");
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream",
                                "Cache-Control": "no-cache", ...(isolate ? isolationHeaders : {}) });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("Not found\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

// The addresses others reach the server at: every IPv4 address of this machine's for 0.0.0.0.
function addresses(host, port) {
  const hosts = host === "0.0.0.0"
    ? Object.values(networkInterfaces()).flat().filter((a) => a.family === "IPv4").map((a) => a.address)
    : [host];
  return hosts.map((name) => `http://${name}:${port}/`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const site = process.argv[2] ?? "build-web/site";
  const host = process.argv[4] ?? "127.0.0.1";
  const server = await serveSite(site, Number(process.argv[3] ?? 0), host);
  console.log(`mosaiko is at ${addresses(host, server.address().port).join(" and ")} (Ctrl+C stops the server)`);
  if (host !== "127.0.0.1" && host !== "localhost") {
    // Browsers give shared memory and service workers only to secure origins: plain http
    // from another machine is not one.
    console.log("Another machine's browser runs the page only over https, or where it treats this address as secure.");
  }
}
