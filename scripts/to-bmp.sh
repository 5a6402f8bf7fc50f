#!/usr/bin/env bash
# Makes a picture into a file mosaiko reads, with mosaiko-picture: the one from this
# checkout's build folder where it has been built, else the one installed.
#   scripts/to-bmp.sh photo.jpg photo.bmp
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ -x "$here/build/mosaiko-picture" ]]; then
  exec "$here/build/mosaiko-picture" "$@"
fi
exec mosaiko-picture "$@"
