#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_TEST_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}" \
    "${LINT_PACKAGES[@]}"
# Every warning an error, the stricter ones too, as in development.
build_tree -DYOTSUBANE_WERROR=ON
build=${BUILD_DIR:-$here/../build}
# The core again with clang, where a dropped result that must be used is an error.
bash "$here/test-clang.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
bash "$here/test-windows.sh"
# The whole tree again under AddressSanitizer and UBSan, then a minute of each fuzzer.
bash "$here/test-sanitizers.sh"
FUZZ_SECONDS=60 bash "$here/test-fuzz.sh"
