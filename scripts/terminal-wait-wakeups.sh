#!/usr/bin/env bash
# Counts how often the terminal host wakes during the last key wait: the voluntary context
# switches of the process over SECONDS, with the terminal resized during the walk or not.
# Runs in a tmux server of its own; needs a built tree and tmux.
#   scripts/terminal-wait-wakeups.sh [BUILD_DIR] [SECONDS]
# MOSAIKO=path measures another mosaiko binary on the build's samples.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-10}
mosaiko=$(realpath "${MOSAIKO:-$build/mosaiko}")
work=$(mktemp -d)
socket="$work/tmux.sock"
tmux() { command tmux -u -f /dev/null -S "$socket" "$@"; }
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

waitFor() {  # a file, for at most 60 s
  for ((i = 0; i < 6000; ++i)); do [ -e "$1" ] && return 0; sleep 0.01; done
  echo "gave up waiting for $1" >&2
  exit 1
}

measure() {  # resize during the walk: 0 or 1
  rm -rf "$work/capture" "$work/pid" "$work/ended"
  tmux kill-server 2>/dev/null || true
  tmux new-session -d -x 200 -y 60 \
    "bash -c 'echo \$\$ > $work/pid; exec \"\$@\"' mosaiko '$mosaiko' --terminal --build-time 2 --capture '$work/capture'; touch '$work/ended'; sleep 60"
  waitFor "$work/pid"
  until tmux capture-pane -p | grep -q 'Please state'; do sleep 0.01; done
  tmux send-keys -l "$build/samples/logo"
  tmux send-keys Enter
  until tmux capture-pane -p | grep -q 'What quality'; do sleep 0.01; done
  tmux send-keys -l 8
  tmux send-keys Enter
  waitFor "$work/capture/002.png"
  tmux send-keys -l a
  [ "$1" = 1 ] && tmux resize-window -x 180 -y 55
  waitFor "$work/capture/003.png"
  local pid before after
  pid=$(cat "$work/pid")
  before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")
  sleep "$seconds"
  after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")
  tmux send-keys -l b
  for ((i = 0; i < 200; ++i)); do [ -e "$work/ended" ] && break; sleep 0.01; done
  local ending="ended on its last key"
  [ -e "$work/ended" ] || ending="still running 2 s after its last key"
  echo "$2: $((after - before)) wakeups in $seconds s of the last wait; $ending"
}

measure 0 "no resize"
measure 1 "resized during the walk"
