#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows window, yotsubane.exe, and its zip package.
#
# Qt for mingw-w64 is cross-built once from Debian's own qt6-base source, with
# the host tools (moc, rcc, uic) of the installed qt6-base-dev of the same
# version, and cached outside the checkout; later runs only build the program.
# Too slow for the test command: the Qt build takes many minutes.
#
# Usage: scripts/build-windows-gui.sh [--qt-only]   (builds into build-win-gui/)
#   then scripts/try-windows-gui.sh starts the window under wine.
#   BUILD_WIN_GUI_DIR  the program's build folder
#   QT_MINGW_CACHE     where Qt's source and cross build are kept
#                      (default ${XDG_CACHE_HOME:-$HOME/.cache}/yotsubane)
#   QT_BUILD_JOBS      parallel jobs for the Qt build (default: all cores)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" g++-mingw-w64-x86-64-posix dpkg-dev

cache=${QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/yotsubane}
build=${BUILD_WIN_GUI_DIR:-$root/build-win-gui}
jobs=${QT_BUILD_JOBS:-$(nproc)}
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The cross build takes its moc, rcc and uic from the host Qt, which must be
# of the very same version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//; s/-.*//')
qt="$cache/qt6-mingw-$qt_version"
host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep '/cmake/Qt6/Qt6Config.cmake$')")")

# Debian's source of qt6-base for the suites the machine already installs from.
fetch_qt_source() {
    local src="$cache/src"
    local tree
    mkdir -p "$src"
    tree=$(find "$src" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1)
    if [ -n "$tree" ]; then echo "$tree"; return; fi
    ensure_source_list >&2
    (cd "$src" && apt-get source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >&2)
    find "$src" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1
}

# Core, Gui, Widgets, Concurrent, Test and the qwindows plugin, shared (LGPL),
# with the third-party libraries Qt bundles, and nothing the window does not use.
# No tablet events: Debian's source leaves out the wintab header they need.
# dynamicgl stays on without OpenGL unless told, and then does not compile.
build_qt() {
    local src qt_build start
    src=$(fetch_qt_source)
    qt_build="$cache/qt6-mingw-build"
    start=$(date +%s)
    cmake -S "$src" -B "$qt_build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_pkg_config=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
        -DFEATURE_vulkan=OFF \
        -DFEATURE_androiddeployqt=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF
    cmake --build "$qt_build" --parallel "$jobs"
    cmake --install "$qt_build"
    echo "$(( $(date +%s) - start ))" >"$qt/build-seconds"
    echo "Qt $qt_version for mingw-w64 built in $(cat "$qt/build-seconds") s" >&2
    rm -rf "$qt_build"
}

[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || build_qt
[ "${1:-}" = --qt-only ] && exit 0

# The window and the command line with their Windows resources, stripped, and
# the zip beside them. -O2 as in the tested builds: mingw's GCC 12 sees a false
# -Wrestrict in std::string at -O3.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    -DYOTSUBANE_PCRE2_ROOT="$(mingw_pcre2 "$root")" -DYOTSUBANE_TAGLIB_ROOT="$(mingw_taglib "$root")" \
    -DYOTSUBANE_BUILD_GUI=ON -DYOTSUBANE_BUILD_TESTS=OFF -DYOTSUBANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel
(cd "$build" && cpack -G ZIP >/dev/null)
ls -l "$build"/yotsubane.exe "$build"/cli/yotsubane-cli.exe "$build"/yotsubane-*.zip
