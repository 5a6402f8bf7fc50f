#!/usr/bin/env node
// Serves the web page's site: `serve-web.mjs SITE [PORT] [HOST]`; port 0 (the default) takes a
// free one, and the host is 127.0.0.1 unless named (0.0.0.0 serves every network this
// machine is on). Prints the addresses once it listens. Only files inside SITE are served,
// read-only, each with the headers that isolate the page from other sites, without which it
// has no shared memory for its worker.
//
// Browsers give that shared memory only to secure pages, and a page from another machine is
// secure only over https. So on any address but the loopback the site is served over https,
// with a self-signed certificate for this machine's addresses and name, made once with
// openssl and kept in the folder `tls` beside SITE (made again when those names change).
// HTTPS=1 serves https on the loopback too, HTTPS=0 plain http everywhere.
import { execFileSync } from "node:child_process";
import { X509Certificate, createPrivateKey } from "node:crypto";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, statSync,
  writeFileSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { createServer as createHttpsServer } from "node:https";
import { readFile, stat } from "node:fs/promises";
import { isIP } from "node:net";
import { hostname, networkInterfaces } from "node:os";
import { dirname, extname, join, relative, resolve, sep } from "node:path";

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

// `isolate: false` serves as a plain static host does, without the isolation headers; `tls`
// ({ key, cert }, PEM) serves https with that key and certificate.
export function serveSite(site, port = 0, host = "127.0.0.1", { isolate = true, tls = null } = {}) {
  const root = resolve(site);
  const handle = async (request, response) => {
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
  };
  const server = tls ? createHttpsServer({ key: tls.key, cert: tls.cert }, handle) : createHttpServer(handle);
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

const wildcards = ["0.0.0.0", "::"];

function isLoopback(host) {
  return host === "localhost" || host === "::1" || /^127\.\d+\.\d+\.\d+$/.test(host);
}

// The addresses others reach the server at: every IPv4 address of this machine's for 0.0.0.0
// (or ::).
function addresses(host, port, scheme) {
  const hosts = wildcards.includes(host)
    ? Object.values(networkInterfaces()).flat().filter((a) => a.family === "IPv4").map((a) => a.address)
    : [host];
  return hosts.map((name) => `${scheme}://${isIP(name) === 6 ? `[${name}]` : name}:${port}/`);
}

// What a certificate for a server on `host` names, as openssl takes it: every IPv4 address of
// this machine's, `host` itself where it is neither one of those nor a wildcard, the machine's
// name, that name under .local (where phones find it by multicast DNS) and localhost.
export function certificateNames(host) {
  const ips = new Set(Object.values(networkInterfaces()).flat().filter((a) => a.family === "IPv4")
    .map((a) => a.address));
  const dns = new Set([hostname()]);
  if (!hostname().includes(".")) dns.add(`${hostname()}.local`);
  dns.add("localhost");
  if (!wildcards.includes(host)) (isIP(host) ? ips : dns).add(host);
  return [...[...ips].map((ip) => `IP:${ip}`), ...[...dns].map((name) => `DNS:${name}`)].join(",");
}

// The key and self-signed certificate kept in `folder` for `names` (as certificateNames gives
// them), made there first where there are none, where they name anything else, where the
// certificate is to expire within a day or where others could read the key. The folder and
// the key are for this user alone. Returns { key, cert, fingerprint, made }.
export function siteCertificate(folder, names) {
  const files = { key: join(folder, "key.pem"), cert: join(folder, "cert.pem"), names: join(folder, "names") };
  const kept = keptCertificate(files, names);
  if (kept) return { ...kept, made: false };
  mkdirSync(folder, { recursive: true, mode: 0o700 });
  // Made in a folder only this user can enter, then moved into place: nobody else sees the
  // key even for a moment, whatever mode openssl gives it.
  const making = mkdtempSync(join(folder, "making-"));
  try {
    const key = join(making, "key.pem");
    const cert = join(making, "cert.pem");
    try {
      execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-days", "825", "-subj", "/CN=mosaiko", "-keyout", key, "-out", cert,
        "-addext", `subjectAltName=${names}`, "-addext", "basicConstraints=critical,CA:FALSE",
        "-addext", "extendedKeyUsage=serverAuth"], { stdio: ["ignore", "ignore", "pipe"] });
    } catch (error) {
      const reason = error.code === "ENOENT" ? "openssl is not installed (Debian: apt install openssl)"
        : error.stderr?.toString().trim() || error.message;
      throw new Error(`cannot make a certificate for https in ${folder}: ${reason}`);
    }
    chmodSync(key, 0o600);
    renameSync(key, files.key);
    renameSync(cert, files.cert);
    writeFileSync(files.names, `${names}\n`);
  } finally {
    rmSync(making, { recursive: true, force: true });
  }
  return { ...keptCertificate(files, names), made: true };
}

// The key and certificate in `files` where they still serve for `names`; null otherwise.
function keptCertificate(files, names) {
  if (![files.key, files.cert, files.names].every((file) => existsSync(file))) return null;
  if ((statSync(files.key).mode & 0o077) !== 0) return null;
  if (readFileSync(files.names, "utf8").trim() !== names) return null;
  try {
    const key = readFileSync(files.key, "utf8");
    const cert = readFileSync(files.cert, "utf8");
    const certificate = new X509Certificate(cert);
    if (Date.parse(certificate.validTo) - Date.now() < 24 * 3600 * 1000) return null;
    if (!certificate.checkPrivateKey(createPrivateKey(key))) return null;
    return { key, cert, fingerprint: certificate.fingerprint256 };
  } catch {
    return null;
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const site = process.argv[2] ?? "build-web/site";
  const host = process.argv[4] ?? "127.0.0.1";
  const choice = process.env.HTTPS ?? "";
  if (!["", "0", "1"].includes(choice)) {
    console.error(`HTTPS=${choice}: 1 serves https, 0 plain http; unset, https on any address but the loopback`);
    process.exit(2);
  }
  const https = choice === "" ? !isLoopback(host) : choice === "1";
  let tls = null;
  if (https) {
    const folder = join(dirname(resolve(site)), "tls");
    try {
      if (!relative(resolve(site), folder).startsWith("..")) throw new Error(`${site} has no folder beside it for the certificate`);
      tls = siteCertificate(folder, certificateNames(host));
    } catch (error) {
      console.error(error.message);
      process.exit(1);
    }
    if (tls.made) console.log(`Made a self-signed certificate for this machine in ${folder}`);
  }
  const server = await serveSite(site, Number(process.argv[3] ?? 0), host, { tls });
  const scheme = https ? "https" : "http";
  console.log(`mosaiko is at ${addresses(host, server.address().port, scheme).join(" and ")} (Ctrl+C stops the server)`);
  if (https) {
    console.log(`The certificate's SHA-256 fingerprint is ${tls.fingerprint}`);
    console.log("The first time, a phone's browser asks to accept this certificate: accept it where it shows this fingerprint.");
  } else if (!isLoopback(host)) {
    // Browsers give shared memory and service workers only to secure origins: plain http
    // from another machine is not one.
    console.log("Another machine's browser runs the page only over https, or where it treats this address as secure.");
  }
}
