#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts ヨツバネ, on a folder if one is
# given: scripts/run.sh [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_tree >&2
build=${BUILD_DIR:-$here/../build}
exec "$build/app/yotsubane" "$@"
