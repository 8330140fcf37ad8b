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

# What the build needs on every machine.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev googletest libbenchmark-dev libicu-dev
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont-gothic)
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
