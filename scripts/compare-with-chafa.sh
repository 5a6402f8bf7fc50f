#!/usr/bin/env bash
# Times a whole headless run at quality 1 (with --capture) beside chafa drawing the same
# picture in ASCII, over RUNS runs each. Needs a built tree and chafa.
#   scripts/compare-with-chafa.sh [BUILD_DIR] [RUNS]
# MOSAIKO=path times another mosaiko binary on the build's samples.
set -euo pipefail
build=${1:-build}
runs=${2:-30}
samples="$build/samples"
capture=$(mktemp -d)
trap 'rm -rf "$capture"' EXIT

milliseconds() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; ++i)); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

keys="$capture/keys"
printf '%s\n1\nab' "$(realpath "$samples")/logo" >"$keys"
mosaiko=${MOSAIKO:-$build/mosaiko}
mosaiko_run() { "$mosaiko" --headless --capture "$capture/run" <"$keys"; }
chafa_run() { chafa --size=80x25 --symbols=ascii "$samples/logo.bmp"; }

echo "mosaiko --headless --capture, quality 1: $(milliseconds mosaiko_run) us a run"
echo "chafa --size=80x25 --symbols=ascii:      $(milliseconds chafa_run) us a run"
