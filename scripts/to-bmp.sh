#!/usr/bin/env bash
# Turns any picture ImageMagick can read into a file mosaiko reads: a 320x200 Windows
# bitmap of 8 bits a pixel with 256 palette entries, pixel data at offset 1,078.
# The picture is fitted into a 4:3 frame first, since the 320x200 mode is shown at 4:3.
#   scripts/to-bmp.sh photo.jpg photo.bmp
#   scripts/to-bmp.sh wizard: wizard.bmp      (one of ImageMagick's built-in images)
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 PICTURE OUTPUT.bmp" >&2
  exit 2
fi
convert "$1" -strip -resize 640x480 -background black -gravity center -extent 640x480 \
  -resize '320x200!' -dither FloydSteinberg -colors 256 -type Palette -compress none \
  "BMP3:$2"
