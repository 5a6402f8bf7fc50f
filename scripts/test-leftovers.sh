#!/bin/bash
# Runs the tests with a /tmp and a /var/tmp of their own, which start empty, and lists what
# the run left in them: a run of the suite should leave nothing behind. The arguments go to
# ctest; the build folder is $BUILD (build unless set).
#
#   scripts/test-leftovers.sh -j 6
#   scripts/test-leftovers.sh -R TerminalEndToEnd
#
# The folders are fresh mounts in a mount namespace of the run's own, so that what others on
# the machine leave in the real /tmp meanwhile is not counted. The X servers' socket folder
# /tmp/.X11-unix is not counted while empty: Xvfb makes it, and every machine with X has it.
set -euo pipefail
build=$(realpath "${BUILD:-build}")
[[ -f "$build/CTestTestfile.cmake" ]] || { echo "$0: no tests built in $build" >&2; exit 2; }
namespace=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || namespace+=(--map-root-user)

exec "${namespace[@]}" bash -s "$build" "$@" <<'INNER'
set -uo pipefail
build=$1
shift
for folder in /tmp /var/tmp; do
  mount -t tmpfs -o mode=1777 mosaiko-leftovers "$folder"
done
(cd "$build" && ctest --output-on-failure "$@")
status=$?
rmdir /tmp/.X11-unix 2>/dev/null || true
left=$(find /tmp /var/tmp -mindepth 1 -maxdepth 3 | sort)
if [[ -n "$left" ]]; then
  echo "left behind:"
  echo "$left"
  [[ $status -ne 0 ]] || status=1
else
  echo "nothing left behind in /tmp or /var/tmp"
fi
exit $status
INNER
