#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the core, the command line and their tests for Windows with
# mingw-w64 and runs the tests under wine, headless.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev locales

pcre2=$(mingw_pcre2 "$root")
taglib=$(mingw_taglib "$root")

build=${BUILD_WIN_DIR:-$root/build-win}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DYOTSUBANE_PCRE2_ROOT="$pcre2" -DYOTSUBANE_TAGLIB_ROOT="$taglib" -DYOTSUBANE_WERROR=ON \
    -DYOTSUBANE_BUILD_GUI=OFF -DYOTSUBANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel

# A prefix of our own, kept between runs; the test folders live in it, on a
# file system that takes the user.DOSATTRIB attribute where wine keeps the
# DOS bits.
export WINEPREFIX="$build/.wine" WINEDEBUG=-all XDG_RUNTIME_DIR="/tmp/xdg-$(id -u)"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$WINEPREFIX"  # wineserver starts only in an existing prefix
trap 'wineserver -k 2>/dev/null || true' EXIT
# One wineserver for the whole run, else every test pays wine's start-up.
wineserver -p
# Wine's background processes must not hold ctest's output pipe open.
wineboot --init </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
