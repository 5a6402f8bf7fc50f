#!/usr/bin/env bash
# Builds the Debian package in a build folder of its own, as Debian builds its packages:
# with the compiler and linker flags of dpkg-buildflags (stack protector, _FORTIFY_SOURCE,
# RELRO and BIND_NOW) and no build type's flags on top. The source and build folders are
# mapped out of the debug information, so that two builds in two folders make the same
# package to the byte.
#   scripts/build-package.sh [BUILD_DIR]     (build-package by default; JOBS=N to limit)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)

# The modes of the package's files and members follow the umask, as in dpkg-buildpackage.
umask 022
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
# dpkg-buildflags maps the folder it runs in, which is to be the source folder.
flag() { (cd "$source_dir" && dpkg-buildflags --get "$1"); }
cxxflags="$(flag CPPFLAGS) $(flag CXXFLAGS) -ffile-prefix-map=$build=."
ldflags=$(flag LDFLAGS)

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
cd "$build" && cpack -G DEB
