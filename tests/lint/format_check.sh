#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C and C++ source of the tree is as .clang-format lays it out.
# Usage: format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
if [ -d .git ] || [ -f .git ]; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' '*.h.in')
else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.h.in' \) -print)
fi
# clang-format names each file it would change, with the lines.
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run --Werror; then
    echo "not formatted as .clang-format says: run clang-format -i on the files above"
    exit 1
fi
echo "${#files[@]} files formatted"
