#!/usr/bin/env node
// Serves the web page's site on 127.0.0.1 only: `serve-web.mjs SITE [PORT]`; port 0 (the
// default) takes a free one. Prints the address once it listens. Only files inside SITE
// are served, read-only.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".bmp": "image/bmp",
  ".png": "image/png",
};

export function serveSite(site, port = 0) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
      let file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error("outside the site");
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream",
                                "Cache-Control": "no-cache" });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("Not found\n");
    }
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const site = process.argv[2] ?? "build-web/site";
  const server = await serveSite(site, Number(process.argv[3] ?? 0));
  console.log(`mosaiko is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
