#!/usr/bin/env bash
# Suspends and continues the terminal host again and again under parents that have no job
# control of their own, in an interactive bash in a tmux pane of its own: `sh -c`, make
# (as `make run` starts it) and a wrapper script, with Ctrl+Z at the two-tone picture and
# during the build. A run is clean when, after Ctrl+Z, the shell has the terminal back
# with its modes and the main screen; `fg` brings the picture back; the run completes;
# and afterwards the modes are as before and no process is left stopped. Also counted: the
# runs in which the shell wrote its "Stopped" notice before the run had left the alternate
# screen, so that the notice went with it. Needs a built tree.
#   scripts/suspend-under-parents.sh [BUILD_DIR] [RUNS]
set -uo pipefail
build=$(realpath "${1:-build}")
runs=${2:-20}
work=$(mktemp -d)
socket=
tmux_() { tmux -u -f /dev/null -L "$socket" "$@"; }
trap '[[ -n $socket ]] && tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

mosaiko="'$build/mosaiko' --terminal --capture '$work/capture'"
printf 'run:\n\t%s --build-time $(BUILD_TIME); echo inner:$$?\n' "$mosaiko" >"$work/Makefile"
printf '#!/bin/sh\n%s --build-time "$1"\necho inner:$?\n' "$mosaiko" >"$work/wrapper.sh"
chmod +x "$work/wrapper.sh"

parent_command() {
  local parent=$1 build_time=$2
  case $parent in
    "sh -c") echo "sh -c \"$mosaiko --build-time $build_time; echo inner:\\\$?\"" ;;
    make) echo "make -s -f '$work/Makefile' run BUILD_TIME=$build_time" ;;
    "a wrapper script") echo "'$work/wrapper.sh' $build_time" ;;
  esac
}

# Polls a condition for at most $1 tenths of a second.
within() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  "$@"
}
shows() { tmux_ capture-pane -p | grep -qF -- "$1"; }
flag_is() { [[ $(tmux_ display -p "#{$1}") == "$2" ]]; }
exists() { [[ -e $1 ]]; }
# Every process in the pane but the shell is stopped.
all_stopped() {
  local tty
  tty=$(tmux_ display -p '#{pane_tty}')
  ! ps -o stat=,comm= -t "${tty#/dev/}" | grep -v ' bash$' | grep -qv '^T'
}
type_line() { tmux_ send-keys -l -- "$1" && tmux_ send-keys Enter; }

# One run; prints what went wrong, if anything, and fails then.
one_run() {
  local parent=$1 at=$2 build_time=0
  [[ $at == "during the build" ]] && build_time=4
  rm -rf "$work/capture"
  tmux_ new-session -d -x 200 -y 60 \
    "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME='$work' TERM=screen LANG=C.UTF-8 HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i"
  within 50 shows '$' || { echo "no shell"; return 1; }
  type_line 's1=$(stty -g)'
  type_line "$(parent_command "$parent" "$build_time")"
  within 50 shows "Please state the bitmap file to load..." || { echo "no dialogue"; return 1; }
  tmux_ send-keys -l "$build/samples/logo" && tmux_ send-keys Enter
  within 50 shows "What quality" || { echo "no second question"; return 1; }
  tmux_ send-keys 8 Enter
  within 100 exists "$work/capture/002.png" || { echo "no picture"; return 1; }
  if [[ $at == "during the build" ]]; then
    tmux_ send-keys a
    sleep 0.5
  fi
  tmux_ send-keys C-z
  within 50 all_stopped || { echo "the run did not stop"; return 1; }
  within 20 flag_is alternate_on 0 || { echo "the alternate screen stayed on while stopped"; return 1; }
  # The shell may take the terminal and say so before the run has left the alternate screen.
  within 10 shows "Stopped" || echo "notice hidden"
  type_line '[ "$s1" = "$(stty -g)" ] && echo modes-while-stopped-ok'
  within 50 shows "modes-while-stopped-ok" || { echo "the modes were not put back while stopped"; return 1; }
  type_line fg
  within 50 flag_is alternate_on 1 || { echo "fg did not bring the picture back"; return 1; }
  [[ $at == "at the picture" ]] && tmux_ send-keys a
  within 200 exists "$work/capture/003.png" || { echo "the mosaic never came: frozen"; return 1; }
  tmux_ send-keys b
  within 50 shows "inner:0" || { echo "the run did not end"; return 1; }
  type_line '[ "$s1" = "$(stty -g)" ] && echo modes-after-ok'
  within 50 shows "modes-after-ok" || { echo "the modes were not put back after the run"; return 1; }
  flag_is alternate_on 0 && flag_is cursor_flag 1 || { echo "the screen or the cursor was not put back"; return 1; }
  local tty
  tty=$(tmux_ display -p '#{pane_tty}')
  if ps -o stat= -t "${tty#/dev/}" | grep -q T; then
    echo "a process was left stopped"
    return 1
  fi
}

for parent in "sh -c" make "a wrapper script"; do
  for at in "at the picture" "during the build"; do
    clean=0 hidden=0
    for run in $(seq "$runs"); do
      socket="suspend-$$-$run"
      if report=$(one_run "$parent" "$at"); then
        clean=$((clean + 1))
      else
        echo "  $parent, $at, run $run: ${report##*$'\n'}"
      fi
      [[ $report == *"notice hidden"* ]] && hidden=$((hidden + 1))
      tmux_ kill-server 2>/dev/null
    done
    echo "$parent, $at: $clean of $runs clean; the shell's notice hidden in $hidden"
  done
done
