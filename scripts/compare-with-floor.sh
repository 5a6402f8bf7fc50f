#!/usr/bin/env bash
# Times a whole headless quality-1 run, with and without --capture, interleaved in one loop
# beside what it cannot cost less than: a C++ hello world, and a static C program
# (scripts/floor/floor.c) doing the same reads, load, atlas, walk and PNG writes. Prints the
# median of RUNS runs each, and the two ratios.
#   scripts/compare-with-floor.sh [BUILD_DIR] [RUNS]
# MOSAIKO=path times another mosaiko binary (a headless run needs nothing beside it), and
# BEFORE=path one more in the same loop, for a before-and-after figure from one run.
# Needs a built tree, a C and a C++ compiler, and the static libpng and zlib of
# libpng-dev and zlib1g-dev.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

font=$build/generated/pc/fonts_data.h
table() { sed -n "/$1 = {/,/^};/p" "$font" | sed '1d;$d'; }
table biosFont8x8Data >"$work/font8x8.inc"
table consoleFont8x16Data >"$work/font8x16.inc"
cc -O2 -static -I"$work" "$here/floor/floor.c" -o "$work/floor" -lpng16 -lz -lm

# The hello world is linked as mosaiko is: dynamically, against libstdc++.
printf '#include <iostream>\nint main() { std::cout << "hello" << std::endl; }\n' >"$work/hello.cpp"
c++ -O2 "$work/hello.cpp" -o "$work/hello"

keys="$work/keys"
printf '%s\n1\nab' "$build/samples/logo" >"$keys"
mosaiko=${MOSAIKO:-$build/mosaiko}
run_mosaiko() { "$mosaiko" --headless <"$keys"; }
run_mosaiko_captures() { "$mosaiko" --headless --capture "$work/m" <"$keys"; }
run_hello() { "$work/hello"; }
run_floor() { "$work/floor" <"$keys"; }
run_floor_captures() { "$work/floor" "$work/f" <"$keys"; }
names=(mosaiko hello mosaiko_captures floor_captures floor)
if [[ -n ${BEFORE:-} ]]; then
  run_before() { "$BEFORE" --headless <"$keys"; }
  run_before_captures() { "$BEFORE" --headless --capture "$work/b" <"$keys"; }
  names+=(before before_captures)
fi

for name in "${names[@]}"; do : >"$work/$name.times"; done
for ((i = 0; i < runs; ++i)); do
  # Each run writes its captures into an empty folder, made before the clock starts.
  rm -rf "$work/m" "$work/b" "$work/f" && mkdir "$work/f"
  for name in "${names[@]}"; do
    start=$EPOCHREALTIME
    "run_$name" >/dev/null 2>&1
    end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./})) >>"$work/$name.times"
  done
done
median() { sort -n "$work/$1.times" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
for name in "${names[@]}"; do printf '%-17s %6d us (median of %d)\n' "$name" "$(median "$name")" "$runs"; done
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }
echo "quality 1, no capture:   $(ratio mosaiko hello)x the C++ hello world"
echo "quality 1, with captures: $(ratio mosaiko_captures floor_captures)x the C stand-in"
if [[ -n ${BEFORE:-} ]]; then
  echo "before, no capture:       $(ratio before hello)x the C++ hello world"
  echo "before, with captures:    $(ratio before_captures floor_captures)x the C stand-in"
fi
