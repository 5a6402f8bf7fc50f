#!/usr/bin/env bash
# What binding every symbol at start (BIND_NOW, as the package is linked) costs a headless
# run: builds the package with and without it, then times many short headless runs of each,
# in turns, and prints the mean time of a run and the dynamic loader's own count of cycles.
#   scripts/bind-now-cost.sh [WORK_DIR] [RUNS]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$source_dir/build-bind-now}
runs=${2:-2000}
mkdir -p "$work"
work=$(cd "$work" && pwd)

for variant in now lazy; do
  options=hardening=+all
  [[ $variant == lazy ]] && options=hardening=+all,-bindnow
  DEB_BUILD_MAINT_OPTIONS=$options "$source_dir/scripts/build-package.sh" "$work/$variant" >"$work/$variant.log"
  rm -rf "$work/$variant-root"
  dpkg -x "$work/$variant"/mosaiko_*.deb "$work/$variant-root"
done

# A name that is not there, then the end of input: the run starts, answers and ends.
printf 'nothing\n' >"$work/keys"

# Nanoseconds for $2 runs of the binary $1.
time_runs() {
  local start end i
  start=$(date +%s%N)
  for ((i = 0; i < $2; i++)); do "$1" --headless <"$work/keys" >/dev/null; done
  end=$(date +%s%N)
  echo $((end - start))
}

declare -A total=([now]=0 [lazy]=0)
rounds=10
for ((round = 0; round < rounds; round++)); do
  for variant in now lazy; do
    total[$variant]=$((total[$variant] + $(time_runs "$work/$variant-root/usr/bin/mosaiko" $((runs / rounds)))))
  done
done
# The loader's own count of cycles from its start to the program's, the median of 201 runs.
loader_cycles() {
  local i
  for ((i = 0; i < 201; i++)); do
    LD_DEBUG=statistics "$1" --headless <"$work/keys" 2>&1 >/dev/null |
      sed -n 's/.*total startup time in dynamic loader: \([0-9]*\) cycles.*/\1/p'
  done | sort -n | sed -n 101p
}

for variant in now lazy; do
  awk -v v="$variant" -v ns="${total[$variant]}" -v n="$runs" -v c="$(loader_cycles "$work/$variant-root/usr/bin/mosaiko")" \
    'BEGIN { printf "%-5s %8.1f us a run, %s cycles in the dynamic loader\n", v, ns / n / 1000, c }'
done
