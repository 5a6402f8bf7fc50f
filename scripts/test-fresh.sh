#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian, as a new user meets them: a minimal
# chroot of the release from this machine's apt mirror with only build-essential, git and
# sudo added, a clean clone of the committed HEAD (not the working tree), and a new user with
# sudo who runs `make run` with no display and its input closed, then `make test`, with
# CI=true. Nothing is kept between runs: the project installs what it needs each time.
#
#   sudo scripts/test-fresh.sh bookworm|trixie|forky|sid
#
# Needs root (debootstrap, mount, chroot) and debootstrap (scripts/install-deps.sh --test).
# JOBS, when set, is handed on to make. The whole output is in /var/tmp/mosaiko-fresh-RELEASE.log.
set -euo pipefail
# Read whole before it runs, so that editing the script meanwhile cannot change a run.
{
release=${1:-}
case "$release" in
  bookworm | trixie | forky | sid) ;;
  *) echo "usage: $0 bookworm|trixie|forky|sid" >&2; exit 2 ;;
esac
# Testing and unstable move under a mirror that is not kept up to date, whose Release files
# are then past their Valid-Until date; only for those two is apt told to take them anyway.
# A stable release's mirror that is out of date stays an error.
case "$release" in
  forky | sid) stale_release_ok=true ;;
  *) stale_release_ok=false ;;
esac
[[ $(id -u) -eq 0 ]] || { echo "$0: needs root for debootstrap, mount and chroot" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (scripts/install-deps.sh --test)" >&2; exit 2; }
project=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$project" rev-parse HEAD)
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -r $keyring ]] || { echo "$0: needs Debian's archive keyring ($keyring)" >&2; exit 2; }

# The mirror this machine's apt takes its own release's main component from, in either
# format of sources.
mirror() {
  local codename file
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -r $file ]] || continue
    awk -v suite="$codename" '
      function done_stanza() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && (" " comps " ") ~ / main /) {
          split(uris, u, " "); print u[1]; found = 1; exit
        }
        types = suites = comps = uris = ""
      }
      /^[ \t]*$/ { done_stanza(); next }
      /^[ \t]*#/ { next }
      tolower($1) == "types:" { $1 = ""; types = $0 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 }
      tolower($1) == "components:" { $1 = ""; comps = $0 }
      tolower($1) == "uris:" { $1 = ""; uris = $0 }
      END { if (!found) done_stanza() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -r $file ]] || continue
    sed -E 's/\[[^]]*\]//' "$file" | awk -v suite="$codename" '$1 == "deb" && $3 == suite && / main( |$)/ { print $2 }'
  done
}
uri=$(mirror | head -n 1)
[[ -n $uri ]] || { echo "$0: found no Debian mirror in /etc/apt/sources.list{,.d}" >&2; exit 2; }

work=$(mktemp -d "/var/tmp/mosaiko-fresh-$release-XXXXXX")
root=$work/root
log=/var/tmp/mosaiko-fresh-$release.log
: >"$log"
step_group=

# Everything whose root is the chroot was started by this script.
inChroot() {
  local link pid
  for link in /proc/[0-9]*/root; do
    [[ "$(readlink "$link" 2>/dev/null)" == "$root" ]] || continue
    pid=${link#/proc/}
    echo "${pid%/root}"
  done
}

cleanup() {
  local status=$? i pids target
  trap - INT TERM HUP
  [[ -z $step_group ]] || kill -KILL -- "-$step_group" 2>/dev/null || true
  # A process may fork while the last ones are killed; go on until none is left.
  for ((i = 0; i < 50; i++)); do
    pids=$(inChroot)
    [[ -n $pids ]] || break
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.1
  done
  # What is mounted below the chroot, the deepest first: this script's own, and those a
  # debootstrap that was stopped halfway left behind.
  while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target" || true
  done < <(findmnt -rn -o TARGET | awk -v root="$root" 'index($0, root "/") == 1' | sort -r)
  # Never through a mount that is still there: /dev is the machine's own.
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "$0: left $work in place, something is still mounted in it" >&2
  elif [[ -n $(inChroot) ]]; then
    echo "$0: left $work in place, something still runs in it" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A long step runs in the background, in a process group of its own (job control on for the
# moment it starts): a signal then ends the script at once, not when the step is over, and
# the whole step with it.
inStep() {
  set -m
  "$@" </dev/null &
  step_group=$!
  set +m
  local status=0
  wait "$step_group" || status=$?
  step_group=
  return "$status"
}

mountIn() { mount "${@:2}" "$root$1"; }

seconds() { echo $(($(date +%s) - $1)); }
step() { printf '\n== %s: %s\n' "$release" "$*" | tee -a "$log"; }
fail() {
  echo "== $release: $1 failed after $(seconds "$start") s; the last of $log:" >&2
  tail -n 60 "$log" >&2
  # The log says it too, for whoever reads only the log.
  printf '\n== %s: %s failed after %s s\n' "$release" "$1" "$(seconds "$start")" >>"$log"
  exit 1
}

start=$(date +%s)
step "debootstrap --variant=minbase from $uri"
# A debootstrap older than the release has no script for it; every release since buster is
# made by the one for sid.
script=/usr/share/debootstrap/scripts/$release
[[ -e $script ]] || script=/usr/share/debootstrap/scripts/sid
inStep debootstrap --variant=minbase --keyring="$keyring" "$release" "$root" "$uri" "$script" >>"$log" 2>&1 ||
  fail debootstrap
if $stale_release_ok; then
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99mosaiko-stale-mirror"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# As Debian's installer does, so that sudo finds the machine's own name.
echo "127.0.1.1 $(uname -n)" >>"$root/etc/hosts"
mountIn /proc -t proc proc
mountIn /sys -t sysfs sysfs
mountIn /dev --bind /dev
mountIn /dev/pts --bind /dev/pts
mountIn /dev/shm -t tmpfs -o mode=1777 tmpfs

inRoot() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
step "installing build-essential, git and sudo"
{
  inRoot apt-get -o DPkg::Lock::Timeout=600 update -q &&
    inRoot env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends build-essential git sudo
} >>"$log" 2>&1 || fail "installing build-essential, git and sudo"
prepared=$(seconds "$start")

user=newcomer
inRoot useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 0440 "$root/etc/sudoers.d/$user"
git clone -q --no-local --no-checkout "$project" "$root/home/$user/mosaiko"
git -C "$root/home/$user/mosaiko" checkout -q --detach "$commit"
inRoot chown -R "$user:$user" "/home/$user/mosaiko"

# The user's own login, with nothing of this machine's environment, no display and no
# terminal; CI=true as a CI service sets it.
asUser() {
  chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" USER="$user" \
    LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin CI=true ${JOBS:+JOBS="$JOBS"} \
    bash -c "cd ~/mosaiko && $1"
}
begun=$(date +%s)
step "make run, with no display and its input closed"
inStep asUser 'make run <&-' >>"$log" 2>&1 || fail "make run"
ran=$(seconds "$begun")

begun=$(date +%s)
step "make test"
inStep asUser 'make test <&-' >>"$log" 2>&1 || fail "make test"
tested=$(seconds "$begun")
grep -E "tests passed|tests failed|Done [0-9]+ runs|Skipped" "$log" | tail -n 20 || true
step "passed at $commit: chroot ${prepared} s, make run ${ran} s, make test ${tested} s," \
  "all $(seconds "$start") s"
exit
}
