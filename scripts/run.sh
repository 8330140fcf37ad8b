#!/usr/bin/env bash
# Installs what is missing, builds, and runs yotsubane-cli with the given
# arguments (its help without any), e.g.: scripts/run.sh --dry-run --seq ~/Photos
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_tree >&2
build=${BUILD_DIR:-$here/../build}
[ $# -eq 0 ] && set -- --help
exec "$build/cli/yotsubane-cli" "$@"
