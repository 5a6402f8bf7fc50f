#!/usr/bin/env bash
# Installs the Debian packages the web page is built with (emscripten, which brings clang,
# binaryen and nodejs) and, with --test, what its tests drive (chromium, and npm for
# puppeteer-core), and nothing that is already there. Uses sudo when not run as root.
set -euo pipefail

packages=(emscripten node-acorn)
[[ "${1:-}" == "--test" ]] && packages+=(chromium)
# npm comes with nodejs from elsewhere than Debian; Debian's own nodejs has it apart.
command -v npm > /dev/null || packages+=(npm)
command -v node > /dev/null || packages+=(nodejs)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# Another apt may hold the lock for a while (an unattended upgrade, a parallel build).
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
