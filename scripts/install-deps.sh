#!/usr/bin/env bash
# Installs the Debian packages mosaiko needs to build, run and test, and nothing that is
# already there. Uses sudo when not run as root.
set -euo pipefail

# What building and running needs: the compiler, SDL2 (and Xlib, which the window watches for
# the display going away) and libpng, the fonts the build turns into tables, and ImageMagick
# for the sample pictures.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev console-data
  imagemagick dpkg-dev
)
if [[ "${1:-}" == "--test" ]]; then
  # The tests and benchmarks; the window tests run Xvfb and openbox, type with xdotool, offer
  # the clipboard with xclip, and close, destroy, kill and drop on the window through Xlib
  # (and read its cursor through XFixes); the terminal tests run tmux, and xterm (its
  # default font in xfonts-base, DejaVu for the VT340), mlterm and kitty (on Mesa's software
  # renderer) under Xvfb, with screenshots by ImageMagick's import; the fuzzers need clang's
  # libFuzzer; the format check needs clang-format; the install and package tests read the
  # man page and check the desktop entry, the AppStream data and the package.
  packages+=(libgtest-dev libbenchmark-dev xvfb openbox xdotool xclip libxfixes-dev tmux clang
    libclang-rt-14-dev clang-format xterm mlterm kitty xfonts-base fonts-dejavu-core libgl1
    libgl1-mesa-dri man-db desktop-file-utils appstream lintian)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# console-data asks about keymaps unless nobody is there to answer.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
