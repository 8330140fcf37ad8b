#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_tree
build=${BUILD_DIR:-$here/../build}
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
bash "$here/test-windows.sh"
