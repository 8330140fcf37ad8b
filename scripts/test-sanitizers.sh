#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole tree, the window's tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (or $BUILD_ASAN_DIR) and runs every
# test there. Any finding stops its test with a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

build=${BUILD_ASAN_DIR:-$root/build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DYOTSUBANE_WERROR=ON -DYOTSUBANE_BUILD_BENCH=OFF -DYOTSUBANE_HARDEN=OFF >/dev/null
cmake --build "$build" --parallel

# Leaks inside the system's libraries (fontconfig, Qt's caches) are not ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The lint and package checks are the same in every build: the plain one runs them.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -E "^(lint_|packaging_)"
