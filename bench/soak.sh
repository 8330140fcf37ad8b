#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The soak run: 100,000 files (or $SOAK_FILES) through a full batch in the
# offscreen window, with collisions; prints times, peak memory and whether
# anything was lost. Not part of CI.
#   bash bench/soak.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" time
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target soak_window
QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$build/bench/soak_window" "${SOAK_FILES:-100000}" 2>"$build/soak-time.txt"
grep -E "Elapsed|Maximum resident" "$build/soak-time.txt"
