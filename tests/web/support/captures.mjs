// The page's captures against the native binary's, for the web tests.
import assert from "node:assert/strict";
import { captureCount, differingPixels } from "./browser.mjs";

// Every capture of the page equals the native one, pixel for pixel, and there are as many;
// with `first`, the first so many of each, where the native run went on without keys.
export async function assertSameCaptures(page, native, first = undefined) {
  const count = first ?? native.length;
  await page.waitForFunction((n) => window.mosaiko.captures.length >= n, { timeout: 60_000 }, count);
  if (first === undefined) assert.equal(await captureCount(page), native.length);
  assert.ok(native.length >= count, `the native run made only ${native.length} captures`);
  for (let i = 0; i < count; ++i) {
    assert.equal(await differingPixels(page, i, native[i]), 0, `capture ${i + 1} differs`);
  }
}
