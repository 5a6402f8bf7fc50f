// The site's server on its own: the certificate it makes for https, kept while it names this
// machine as it is, and the site over https as a client that trusts that certificate sees it.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { X509Certificate } from "node:crypto";
import { chmodSync, rmSync, statSync } from "node:fs";
import { get } from "node:https";
import { hostname, networkInterfaces } from "node:os";
import { join } from "node:path";
import { certificateNames, isolationHeaders, serveSite, siteCertificate } from "../../scripts/serve-web.mjs";
import { site, temporaryFolder } from "./support/browser.mjs";

const folders = [];
after(() => { for (const folder of folders) rmSync(folder, { recursive: true, force: true }); });
function certificateFolder() {
  const folder = temporaryFolder();
  folders.push(folder);
  return join(folder, "tls");
}

const outsideAddress = Object.values(networkInterfaces()).flat()
  .find((address) => address.family === "IPv4" && !address.internal)?.address;

// The page at `address` over https, trusting `cert` alone and checking it names `name`.
function fetchSecurely(address, port, cert, name = address) {
  return new Promise((done, fail) => {
    const servername = name === address ? undefined : name;
    get({ host: address, port, path: "/", ca: cert, servername }, (response) => {
      response.resume();
      response.on("end", () => done(response));
    }).on("error", fail);
  });
}

describe("the site's certificate", () => {
  it("names this machine's addresses and name, and the host asked for", () => {
    const names = certificateNames("mosaiko.example").split(",");
    for (const name of ["IP:127.0.0.1", `DNS:${hostname()}`, "DNS:localhost", "DNS:mosaiko.example"]) {
      assert.ok(names.includes(name), `${name} in ${names}`);
    }
    if (outsideAddress) assert.ok(names.includes(`IP:${outsideAddress}`));
    assert.ok(!certificateNames("0.0.0.0").includes("0.0.0.0"));
  });

  it("is made once for the same names, made again for others, and its key is this user's alone", () => {
    const folder = certificateFolder();
    const first = siteCertificate(folder, "IP:127.0.0.1,DNS:localhost");
    assert.equal(first.made, true);
    assert.equal(statSync(folder).mode & 0o777, 0o700);
    assert.equal(statSync(join(folder, "key.pem")).mode & 0o777, 0o600);
    const certificate = new X509Certificate(first.cert);
    assert.equal(certificate.subjectAltName, "IP Address:127.0.0.1, DNS:localhost");
    assert.equal(certificate.fingerprint256, first.fingerprint);
    assert.equal(certificate.ca, false);

    const again = siteCertificate(folder, "IP:127.0.0.1,DNS:localhost");
    assert.deepEqual([again.made, again.fingerprint], [false, first.fingerprint]);
    const other = siteCertificate(folder, "IP:127.0.0.1,DNS:localhost,DNS:phone-facing");
    assert.equal(other.made, true);
    assert.notEqual(other.fingerprint, first.fingerprint);
    assert.match(new X509Certificate(other.cert).subjectAltName, /DNS:phone-facing/);
  });

  it("is made again where others could read its key", () => {
    const folder = certificateFolder();
    const first = siteCertificate(folder, "DNS:localhost");
    chmodSync(join(folder, "key.pem"), 0o644);
    const again = siteCertificate(folder, "DNS:localhost");
    assert.equal(again.made, true);
    assert.notEqual(again.fingerprint, first.fingerprint);
    assert.equal(statSync(join(folder, "key.pem")).mode & 0o777, 0o600);
  });

  it("says what is missing where openssl is not there", () => {
    const path = process.env.PATH;
    const empty = temporaryFolder();
    folders.push(empty);
    process.env.PATH = empty;
    try {
      assert.throws(() => siteCertificate(certificateFolder(), "DNS:localhost"), /openssl is not installed/);
    } finally {
      process.env.PATH = path;
    }
  });
});

describe("the site over https", () => {
  it("comes with the headers that isolate the page, at each name its certificate gives", async () => {
    const tls = siteCertificate(certificateFolder(), certificateNames("0.0.0.0"));
    const server = await serveSite(site, 0, "0.0.0.0", { tls });
    const { port } = server.address();
    const cases = [
      ["127.0.0.1", "127.0.0.1"],
      ["127.0.0.1", "localhost"],
      ["127.0.0.1", hostname()],
      ...(outsideAddress ? [[outsideAddress, outsideAddress]] : []),
    ];
    try {
      for (const [address, name] of cases) {
        const response = await fetchSecurely(address, port, tls.cert, name);
        assert.equal(response.statusCode, 200, name);
        for (const [header, value] of Object.entries(isolationHeaders)) {
          assert.equal(response.headers[header.toLowerCase()], value, `${header} at ${name}`);
        }
      }
      // A name the certificate does not give is refused, as a browser refuses it.
      await assert.rejects(fetchSecurely("127.0.0.1", port, tls.cert, "elsewhere.example"),
        { code: "ERR_TLS_CERT_ALTNAME_INVALID" });
    } finally {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    }
  });
});
