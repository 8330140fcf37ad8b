#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the core libraries and the command line's with clang in build-clang/
# (or $BUILD_CLANG_DIR), with an ignored result of a call that must be used as
# an error: GCC stays the main compiler, and this keeps a new dropped result
# of the file-system layer or the engine from reaching main unseen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" clang

build=${BUILD_CLANG_DIR:-$root/build-clang}
flags="-Werror=unused-result -Werror=unused-value -Werror=unused-but-set-variable"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DYOTSUBANE_WERROR=ON -DYOTSUBANE_BUILD_TESTS=OFF \
    -DYOTSUBANE_BUILD_GUI=OFF -DYOTSUBANE_BUILD_BENCH=OFF -DYOTSUBANE_HARDEN=OFF >/dev/null
cmake --build "$build" --parallel "${CLANG_JOBS:-$(nproc)}" --target yotsubane_platform yotsubane_engine \
    yotsubane_listing yotsubane_settings yotsubane_cli_lib
