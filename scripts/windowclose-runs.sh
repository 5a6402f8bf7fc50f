#!/usr/bin/env bash
# Destroys the window from outside (xdotool windowclose) in RUNS runs under a window manager
# (openbox, or WINDOW_MANAGER, such as icewm or xfwm4) on an Xvfb of its own, half of them at the first question and half during the walk, and counts
# the clean ones: status 0 and exactly the one line "mosaiko: the window was destroyed from
# outside" on standard error. Needs a built tree.
#   scripts/windowclose-runs.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-100}
work=$(mktemp -d)
xvfb= wm=
trap '[[ -n $wm ]] && kill $wm 2>/dev/null; [[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
mkdir -p "$work/home"
export DISPLAY=:$(head -n1 "$work/display") HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset WAYLAND_DISPLAY XDG_PICTURES_DIR
"${WINDOW_MANAGER:-openbox}" >/dev/null 2>&1 &
wm=$!
cp "$build/samples/logo.bmp" "$work/"
cd "$work"

wait_for() { for _ in $(seq 1200); do [[ -e $1 ]] && return 0; sleep 0.02; done; return 1; }

clean=0 report=
for run in $(seq "$runs"); do
  rm -rf capture stderr.txt
  "$build/mosaiko" --capture capture --build-time 20 </dev/null >/dev/null 2>stderr.txt &
  pid=$!
  window=
  for _ in $(seq 1500); do
    window=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -n1) && [[ -n $window ]] && break
    sleep 0.02
  done
  stage=question
  if ((run % 2 == 0)); then
    stage=walk
    sleep 0.3
    xdotool type --delay 20 logo && xdotool key Return && xdotool type 1 && xdotool key Return
    wait_for capture/002.png || true
    xdotool key space
    sleep 0.5
  else
    sleep 0.3
  fi
  xdotool windowclose "$window" 2>/dev/null || true
  status=0
  for _ in $(seq 1500); do kill -0 $pid 2>/dev/null || break; sleep 0.02; done
  kill -KILL $pid 2>/dev/null || true
  wait $pid || status=$?
  if [[ $status -eq 0 && $(cat stderr.txt) == "mosaiko: the window was destroyed from outside" ]]; then
    clean=$((clean + 1))
  else
    report+="run $run ($stage): status $status, standard error: $(head -c 300 stderr.txt | tr '\n' '|')"$'\n'
  fi
done
printf '%s' "$report"
echo "$clean of $runs clean"
