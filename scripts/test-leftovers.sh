#!/bin/bash
# Runs the tests with a /tmp and a /var/tmp of their own, which start empty, and lists what
# the run left in them: a run of the suite should leave nothing behind. The arguments go to
# ctest; the build folder is $BUILD (build unless set).
#
#   scripts/test-leftovers.sh -j 6
#   scripts/test-leftovers.sh -R TerminalEndToEnd
#
# The folders are fresh empty ones in the build folder, mounted over /tmp and /var/tmp in a
# mount namespace of the run's own, so that what others on the machine leave in the real /tmp
# meanwhile is not counted. They lie on the build folder's file system, not in memory: the
# package tests compare builds made in the two places. The X servers' socket folder
# /tmp/.X11-unix is not counted while empty: Xvfb makes it, and every machine with X has it.
set -euo pipefail
build=$(realpath "${BUILD:-build}")
[[ -f "$build/CTestTestfile.cmake" ]] || { echo "$0: no tests built in $build" >&2; exit 2; }
namespace=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || namespace+=(--map-root-user)
fresh=$(mktemp -d "$build/leftovers.XXXXXX")
trap 'rm -rf "$fresh"' EXIT
mkdir "$fresh/tmp" "$fresh/var-tmp"
chmod 1777 "$fresh/tmp" "$fresh/var-tmp"

"${namespace[@]}" bash -s "$build" "$fresh" "$@" <<'INNER'
set -uo pipefail
build=$1
fresh=$2
shift 2
mount --bind "$fresh/tmp" /tmp
mount --bind "$fresh/var-tmp" /var/tmp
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
