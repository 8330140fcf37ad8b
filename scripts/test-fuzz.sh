#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer in build-fuzz/ (or $BUILD_FUZZ_DIR) and runs all of them at once,
# each for $FUZZ_SECONDS seconds (default 60), starting from the committed
# corpus under tests/fuzz/corpus/. Inputs that fail land in build-fuzz/crashes/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

build=${BUILD_FUZZ_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(compose mask ini rect journal history photo_date pairs)
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DYOTSUBANE_BUILD_FUZZERS=ON -DYOTSUBANE_BUILD_GUI=OFF -DYOTSUBANE_BUILD_BENCH=OFF -DYOTSUBANE_HARDEN=OFF >/dev/null
cmake --build "$build" --parallel --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/crashes"
pids=()
for t in "${targets[@]}"; do
    # New inputs go to the first folder, so the committed corpus stays as it is.
    mkdir -p "$build/corpus/$t"
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
        "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$t.log")
        echo "fuzz_$t: ${runs:-?} inputs in ${seconds} s, no failure"
    else
        echo "fuzz_$t FAILED:"
        tail -n 60 "$build/fuzz_$t.log"
        failed=1
    fi
done
exit "$failed"
