#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The long crash run: thousands of yotsubane-cli batches per workload, with
# bigger folders, killed or interrupted at random points and then recovered
# or undone; the workloads run side by side. Prints one summary line per
# workload and every failing case with the line that reruns it. Not part of CI.
#   bash bench/crash_soak.sh
#   CRASH_CASES=2000 CRASH_MAX_FILES=400 CRASH_SEED=1 CRASH_JOBS=4 bash bench/crash_soak.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target crash_tests

export YOTSUBANE_CRASH_CASES=${CRASH_CASES:-2000}
export YOTSUBANE_CRASH_MAX_FILES=${CRASH_MAX_FILES:-400}
# A new first seed each run unless one is given; every failure names its own.
export YOTSUBANE_CRASH_SEED=${CRASH_SEED:-$(( $(date +%s) % 1000000 * 100000 ))}
jobs=${CRASH_JOBS:-$(nproc)}
tests=$build/tests/crash/crash_tests
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "seed $YOTSUBANE_CRASH_SEED, $YOTSUBANE_CRASH_CASES cases per workload," \
     "up to $YOTSUBANE_CRASH_MAX_FILES files"
workloads=$("$tests" --gtest_list_tests | sed -n 's|^  [A-Za-z]*/\([a-z]*\).*|\1|p')
status=0
printf '%s\n' $workloads |
    xargs -P "$jobs" -I{} sh -c '"$1" --gtest_filter="*/$2" >"$3/$2.log" 2>&1' _ "$tests" {} "$logs" ||
    status=1
for workload in $workloads; do
    grep -E '^crash ' "$logs/$workload.log" || { echo "crash $workload: no summary"; status=1; }
done
for workload in $workloads; do
    if grep -q '^seed ' "$logs/$workload.log"; then
        sed -n '/^seed /,/^\[/p' "$logs/$workload.log" | grep -v '^\['
    fi
done
exit $status
