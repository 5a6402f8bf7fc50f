#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a while, each on a scratch copy of its seed corpus,
# and fails if any of them finds a crash or a broken property.
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
set -u

build=${1:?usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-12}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
work="$build/fuzz-runs"

declare -A max_len=(
  [picture_loader_fuzz]=65600
  [reply_readers_fuzz]=300
  [reply_editor_fuzz]=2000
  [terminal_keys_fuzz]=4000
  [terminal_replies_fuzz]=1000
  [picture_reader_fuzz]=20000
)

failed=()
for name in picture_loader_fuzz reply_readers_fuzz reply_editor_fuzz terminal_keys_fuzz terminal_replies_fuzz \
  picture_reader_fuzz; do
  binary="$build/$name"
  if [[ ! -x "$binary" ]]; then
    echo "run-fuzzers: $binary is missing" >&2
    failed+=("$name")
    continue
  fi
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  rm -rf "$work/$name"
  mkdir -p "$corpus" "$artifacts"
  cp "$source_dir/fuzz/corpus/$name/." "$corpus/" -r 2>/dev/null || true
  log="$work/$name/log.txt"

  echo "== $name: ${seconds}s"
  "$binary" "$corpus" -max_total_time="$seconds" -max_len="${max_len[$name]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
  status=$?
  grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log"
  if [[ $status -ne 0 ]] || compgen -G "$artifacts/*" >/dev/null; then
    echo "run-fuzzers: $name FAILED (exit $status); log: $log" >&2
    tail -n 40 "$log" >&2
    ls "$artifacts" >&2
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "run-fuzzers: failures in: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzzers: all fuzzers ran clean"
