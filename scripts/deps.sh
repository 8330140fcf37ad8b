# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing. Sourced by the other scripts.
# Usage: ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Adds deb-src entries for the suites the machine installs from, when there
# are none, so that `apt-get source` can fetch a library's source for the
# cross builds.
ensure_source_list() {
    grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/yotsubane-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/yotsubane-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
}

# What the build needs on every machine.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev googletest libbenchmark-dev libicu-dev libexiv2-dev
    qt6-base-dev qt6-translations-l10n qt6-l10n-tools libgl-dev fonts-ipafont-gothic libpcre2-dev gettext python3
    libtag1-dev)
# The test of the program in a real window: a virtual display, keys, a screenshot.
DISPLAY_TEST_PACKAGES=(xvfb xauth xdotool imagemagick)
# The test of the Debian package: cpack's dependency list, its validators,
# the man pages and man to format them, lintian for the hardening; python3
# for the file-manager actions; the shells whose completions are tested.
PACKAGE_TEST_PACKAGES=(dpkg-dev file desktop-file-utils appstream help2man man-db lintian python3 zsh fish)
# The checks of the code: its format, clang-tidy over the core, cli/ and app/.
LINT_PACKAGES=(clang-format clang-tidy)

# Configures and builds into build/ (or $BUILD_DIR); arguments go to cmake.
build_tree() {
    local root build
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    build=${BUILD_DIR:-$root/build}
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build" --parallel
}

# Fetches Debian's source package PACKAGE into FOLDER (newest version first:
# a mirror may lack the source of a security update) and prints the folder
# it unpacked. Usage: debian_source PACKAGE FOLDER
debian_source() {
    local package=$1 folder=$2 version fetched="" src
    ensure_source_list >&2
    mkdir -p "$folder"
    for version in $(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -rV); do
        (cd "$folder" && apt-get source -qq "$package=$version" >/dev/null 2>&1) &&
            fetched=$version && break
    done
    if [ -z "$fetched" ]; then
        echo "cannot fetch the source package $package (apt-get source $package)" >&2
        exit 1
    fi
    src=$(find "$folder" -maxdepth 1 -type d -name "$package-*" | sort -V | tail -n 1)
    [ -n "$src" ] || { echo "no unpacked $package source in $folder" >&2; exit 1; }
    echo "$src"
}

# PCRE2 for the Windows target: Debian's own source, cross-built once as a
# static library with JIT and kept in the user's cache, outside the checkout.
# Prints the prefix it is installed in. Usage: mingw_pcre2 REPOSITORY_ROOT
mingw_pcre2() {
    local cache=${XDG_CACHE_HOME:-$HOME/.cache}/yotsubane src
    local pcre2=$cache/pcre2-mingw
    if [ ! -f "$pcre2/lib/libpcre2-8.a" ] || [ ! -f "$pcre2/include/pcre2.h" ]; then
        src=$(debian_source pcre2 "$cache/pcre2-src") || exit 1
        rm -rf "$cache/pcre2-mingw-build"
        cmake -S "$src" -B "$cache/pcre2-mingw-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_INSTALL_PREFIX="$pcre2" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
            -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
            -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF \
            -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
        cmake --build "$cache/pcre2-mingw-build" --parallel >/dev/null
        cmake --install "$cache/pcre2-mingw-build" >/dev/null
    fi
    # Its licence goes into the Windows package beside the notices.
    if [ ! -f "$pcre2/share/doc/pcre2/LICENCE" ]; then
        src=$(find "$cache/pcre2-src" -maxdepth 1 -type d -name 'pcre2-*' | sort -V | tail -n 1)
        if [ -n "$src" ]; then install -D -m 644 "$src/LICENCE" "$pcre2/share/doc/pcre2/LICENCE"; fi
    fi
    echo "$pcre2"
}

# TagLib for the Windows target: Debian's own source, cross-built once as a
# static library and kept in the user's cache, as PCRE2 is. Debian's build
# takes utfcpp's headers from the system; the copy the source bundles
# stands in for them. Prints the prefix it is installed in.
# Usage: mingw_taglib REPOSITORY_ROOT
mingw_taglib() {
    local cache=${XDG_CACHE_HOME:-$HOME/.cache}/yotsubane src
    local taglib=$cache/taglib-mingw
    if [ ! -f "$taglib/lib/libtag.a" ] || [ ! -f "$taglib/include/taglib/fileref.h" ]; then
        src=$(debian_source taglib "$cache/taglib-src") || exit 1
        local utf8=$cache/taglib-utf8
        mkdir -p "$utf8"
        if [ -f "$src/3rdparty/utf8-cpp/checked.h" ]; then
            ln -sfn "$src/3rdparty/utf8-cpp" "$utf8/utf8"
        else
            ensure_packages libutfcpp-dev >&2
            utf8=/usr/include/utf8cpp
        fi
        rm -rf "$cache/taglib-mingw-build"
        cmake -S "$src" -B "$cache/taglib-mingw-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_INSTALL_PREFIX="$taglib" -DBUILD_SHARED_LIBS=OFF -DWITH_ZLIB=OFF \
            -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_BINDINGS=OFF \
            -DCMAKE_CXX_FLAGS="-I$utf8" >/dev/null
        cmake --build "$cache/taglib-mingw-build" --parallel >/dev/null
        cmake --install "$cache/taglib-mingw-build" >/dev/null
    fi
    # Its licence goes into the Windows package beside the notices.
    if [ ! -f "$taglib/share/doc/taglib/COPYING.MPL" ]; then
        src=$(find "$cache/taglib-src" -maxdepth 1 -type d -name 'taglib-*' | sort -V | tail -n 1)
        if [ -n "$src" ]; then install -D -m 644 "$src/COPYING.MPL" "$taglib/share/doc/taglib/COPYING.MPL"; fi
    fi
    echo "$taglib"
}
