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

# Adds a deb-src entry for the machine's own suite when there is none, so
# that `apt-get source` can fetch a library's source for the cross build.
ensure_source_list() {
    grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
    local id codename uri
    id=$(. /etc/os-release && echo "$ID")
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    case "$id" in
    debian) uri=http://deb.debian.org/debian ;;
    ubuntu) uri=http://archive.ubuntu.com/ubuntu ;;
    *) echo "No source packages for $id: add a deb-src entry by hand." >&2; return 1 ;;
    esac
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/%s-archive-keyring.gpg\n' \
        "$uri" "$codename" "$codename" "$id" | "${sudo[@]}" tee /etc/apt/sources.list.d/yotsubane-src.sources >/dev/null
    "${sudo[@]}" apt-get update -qq
}

# What the build needs on every machine.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev googletest libbenchmark-dev
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont-gothic libpcre2-dev)
# The test of the program in a real window: a virtual display, keys, a screenshot.
DISPLAY_TEST_PACKAGES=(xvfb xauth xdotool imagemagick)

# Configures and builds into build/ (or $BUILD_DIR).
build_tree() {
    local root build
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    build=${BUILD_DIR:-$root/build}
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --parallel
}
