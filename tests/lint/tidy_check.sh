#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy's bugprone and performance checks (.clang-tidy) over the core,
# with the build's own compile commands.
# Usage: tidy_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
tidy=$(command -v clang-tidy || true)
[ -n "$tidy" ] || { echo "SKIP: clang-tidy is not installed"; exit 77; }
[ -f "$build/compile_commands.json" ] || { echo "SKIP: no compile_commands.json in $build"; exit 77; }
cd "$source"
# The Windows files are not in a Linux build's compile commands.
mapfile -t files < <(ls engine/*.cpp platform/*.cpp listing/*.cpp settings/*.cpp |
    grep -v -e '/Win' -e 'FileAccessWin')
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet 2>/dev/null >"$build/clang-tidy.log" || true
if grep -E 'warning:|error:' "$build/clang-tidy.log"; then
    exit 1
fi
echo "${#files[@]} files checked"
