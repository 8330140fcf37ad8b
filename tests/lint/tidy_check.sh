#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy's checks (.clang-tidy) over the core, the command line and the
# window, with the build's own compile commands.
# Usage: tidy_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
tidy=$(command -v clang-tidy || true)
[ -n "$tidy" ] || { echo "SKIP: clang-tidy is not installed"; exit 77; }
commands=$build/compile_commands.json
[ -f "$commands" ] || { echo "SKIP: no compile_commands.json in $build"; exit 77; }
cd "$source"
# The build may have named the source folder by its physical path.
here=$PWD
real=$(pwd -P)
# Only what this build compiles: the Windows files are not in a Linux build,
# app/ not in one without the window; the generated moc and rcc files live in
# the build folder and are not listed here.
mapfile -t files < <(for file in {engine,platform,listing,settings,cli,app}/*.cpp; do
    grep -qF -e "\"file\": \"$here/$file\"" -e "\"file\": \"$real/$file\"" "$commands" && echo "$file"
done)
[ "${#files[@]}" -gt 0 ] || { echo "no source of $source in $commands"; exit 1; }
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet 2>/dev/null >"$build/clang-tidy.log" || true
if grep -E 'warning:|error:' "$build/clang-tidy.log"; then
    exit 1
fi
echo "${#files[@]} files checked"
