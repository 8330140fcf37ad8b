#!/usr/bin/env bash
# Cross-builds the core, the command line and their tests for Windows with
# mingw-w64 and runs the tests under wine, headless.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev

# PCRE2 for the target: Debian's own source, cross-built once as a static
# library with JIT and kept in the user's cache, outside the checkout.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/yotsubane
pcre2=$cache/pcre2-mingw
if [ ! -f "$pcre2/lib/libpcre2-8.a" ] || [ ! -f "$pcre2/include/pcre2.h" ]; then
    ensure_source_list
    mkdir -p "$cache/pcre2-src"
    if ! (cd "$cache/pcre2-src" && apt-get source -qq pcre2 >/dev/null 2>&1); then
        echo "test-windows.sh: cannot fetch the source package pcre2 (apt-get source pcre2)" >&2
        exit 1
    fi
    src=$(find "$cache/pcre2-src" -maxdepth 1 -type d -name 'pcre2-*' | sort -V | tail -n 1)
    [ -n "$src" ] || { echo "test-windows.sh: no unpacked pcre2 source in $cache/pcre2-src" >&2; exit 1; }
    rm -rf "$cache/pcre2-mingw-build"
    cmake -S "$src" -B "$cache/pcre2-mingw-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$pcre2" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
        -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
        -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF \
        -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
    cmake --build "$cache/pcre2-mingw-build" --parallel
    cmake --install "$cache/pcre2-mingw-build" >/dev/null
fi

build=${BUILD_WIN_DIR:-$root/build-win}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DYOTSUBANE_PCRE2_ROOT="$pcre2" \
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
