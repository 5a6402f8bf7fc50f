#!/usr/bin/env bash
# Counts the bytes the terminal host writes for a whole run at quality 1 in real terminals
# under an Xvfb of its own: kitty (its graphics protocol), xterm as a VT340 (sixel) and
# plain xterm (braille). script(1) sits between the terminal and the binary and keeps what
# the binary wrote; its own first and last lines are not counted. Needs a built tree.
#   scripts/terminal-bytes.sh [BUILD_DIR] [BUILD_TIME_SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
build_time=${2:-2}
work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")
unset COLORTERM TMUX KITTY_WINDOW_ID
cp "$build/samples/logo.bmp" "$work/"

wait_for() { for _ in $(seq 1200); do [[ -e $1 ]] && return 0; sleep 0.05; done; return 1; }

measure() {
  local name=$1
  shift
  rm -rf "$work/capture" "$work/typescript" "$work/ended"
  cat >"$work/run.sh" <<SCRIPT
cd "$work"
script -q -c "'$build/mosaiko' --terminal --build-time $build_time --capture capture" typescript
touch ended
exec sleep 600
SCRIPT
  "$@" bash "$work/run.sh" >/dev/null 2>&1 &
  local terminal=$! window=
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --pid $terminal 2>/dev/null | head -n1) && [[ -n $window ]] && break
    sleep 0.1
  done
  xdotool mousemove --window "$window" 20 20
  # Typed once the console is there, so that nothing is echoed before raw mode.
  for _ in $(seq 600); do [[ $(stat -c %s "$work/typescript" 2>/dev/null || echo 0) -gt 1000 ]] && break; sleep 0.05; done
  sleep 0.5
  xdotool type --delay 30 logo && xdotool key Return && xdotool type 1 && xdotool key Return
  # Keys at a person's pace: each once its picture has been on the screen for a moment.
  wait_for "$work/capture/002.png" && sleep 0.5 && xdotool key a
  wait_for "$work/capture/003.png" && sleep 0.5 && xdotool key b
  wait_for "$work/ended"
  kill $terminal
  # script(1) adds a line before and a line after what the program wrote.
  local bytes
  bytes=$(sed '1d;$d' "$work/typescript" | wc -c)
  echo "$name: $bytes bytes"
}

measure "kitty (graphics protocol)" env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no \
  -o initial_window_width=700 -o initial_window_height=460
measure "xterm as a VT340 (sixel)" xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -fa 'DejaVu Sans Mono' \
  -fs 12 -geometry 130x50 -e
measure "plain xterm (braille)" xterm -geometry 165x54 -e
