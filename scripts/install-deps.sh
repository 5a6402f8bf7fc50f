#!/usr/bin/env bash
# Installs the Debian packages mosaiko needs to build, run and test, and nothing that is
# already there. Uses sudo when not run as root.
#   scripts/install-deps.sh [--test] [--web] [--web-test]
# --test adds the native tests' tools, --web what the web page is built with, --web-test that
# and what the page's tests drive. The names fit Debian 12, 13, testing and unstable alike;
# a test tool that a release does not carry is left out there, and its tests say they skip
# for it.
set -euo pipefail

# What building and running needs: the compiler, SDL2 (and Xlib and libwayland, which the
# window watches for the display going away) and libpng, the fonts the build turns into
# tables, ImageMagick for the sample pictures, and the decoders mosaiko-picture reads
# pictures with (libpng, libjpeg-turbo, giflib, libwebp). The tests make their picture
# files with the same libraries; none is checked in.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libwayland-dev libpng-dev zlib1g-dev console-data
  libjpeg-dev libgif-dev libwebp-dev
  imagemagick dpkg-dev
)
test=false web=false webTest=false
for option in "$@"; do
  case "$option" in
    --test) test=true ;;
    --web) web=true ;;
    --web-test) web=true webTest=true ;;
    *) echo "usage: $0 [--test] [--web] [--web-test]" >&2; exit 2 ;;
  esac
done
# Test tools that some releases lack (trixie has no mlterm).
optional=()
if $test; then
  # The tests and benchmarks; the window tests run Xvfb and openbox, type with xdotool, offer
  # the clipboard with xclip, and close, destroy, kill and drop on the window through Xlib
  # (the cursor by XFixes, keys by XTest); the terminal tests run tmux and GNU screen, and xterm
  # (its default font in xfonts-base, DejaVu for the VT340), mlterm, kitty (on Mesa's software
  # renderer), Konsole, urxvt and LXTerminal under Xvfb, with screenshots by ImageMagick's
  # import; the fuzzers need clang's libFuzzer; the format check needs clang-format; the
  # install and package tests read the man page and check the desktop entry, the AppStream
  # data and the package; the desktop entry is started as a launcher does by dex, the
  # window's class read by xprop, and its Wayland app_id seen under weston (where libdecor
  # says nothing only with a plugin to draw the window's frame); the window managers' own
  # gestures come from xfwm4 (on a session bus), fluxbox and i3, their full screen from
  # wmctrl; test-fresh.sh makes its chroots with debootstrap.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox xdotool xclip libxfixes-dev
    tmux clang clang-format xterm kitty xfonts-base fonts-dejavu-core libgl1 libgl1-mesa-dri
    man-db desktop-file-utils appstream lintian debootstrap screen konsole rxvt-unicode lxterminal
    dex x11-utils weston libdecor-0-plugin-1-cairo xfwm4 dbus fluxbox i3-wm wmctrl
    libxtst-dev)
  optional+=(mlterm)
fi

installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}
has_candidate() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  [[ -n "$candidate" && "$candidate" != "(none)" ]]
}

# libFuzzer comes with the runtime of the clang that is installed; before there is one, with
# the release's default clang's (the versionless name).
clang_runtime() {
  local major
  major=$(clang++ -dumpversion 2>/dev/null | cut -d. -f1 || true)
  if [[ -n "$major" ]] && has_candidate "libclang-rt-$major-dev"; then
    echo "libclang-rt-$major-dev"
  else
    echo libclang-rt-dev
  fi
}
$test && packages+=("$(clang_runtime)")
# The web page is built with emscripten (which brings clang, binaryen and nodejs, and runs
# with Debian's acorn), and served to other machines over https with a certificate that
# openssl makes; its tests drive Debian's chromium and Firefox ESR through puppeteer-core
# from npm, and WebKitGTK's MiniBrowser through its WebDriver on Xvfb. npm
# comes with a nodejs from elsewhere than Debian; Debian's own nodejs has it apart.
if $web; then
  packages+=(emscripten node-acorn openssl)
  command -v node >/dev/null || packages+=(nodejs)
fi
if $webTest; then
  packages+=(chromium firefox-esr webkit2gtk-driver xvfb)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
wanted=()
for p in "${optional[@]}"; do installed "$p" || wanted+=("$p"); done

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

# The package lists are read again only when something is to be installed.
if [[ ${#missing[@]} -gt 0 ]]; then
  "${apt[@]}" update -q
elif [[ ${#wanted[@]} -eq 0 ]]; then
  exit 0
fi
for p in "${wanted[@]}"; do
  if has_candidate "$p"; then
    missing+=("$p")
  else
    echo "This release has no package $p; the tests that need it are skipped."
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
# console-data asks about keymaps unless nobody is there to answer.
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
# A font package set up after fontconfig rewrites its folder's index, which leaves the system's
# font cache out of date, and only root can bring it up to date. Until then every program of a
# user scans those fonts again each time it starts, and the window manager of the window tests
# was then too slow to take the tests' windows.
if command -v fc-cache >/dev/null; then "${sudo[@]}" fc-cache -s; fi
