#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a benchmark program several times in turn and prints each ratio it
# reports as its median and range over the rounds: one round's ratio moves
# with whatever else the machine does meanwhile.
# Usage: bench/ratio_rounds.sh PROGRAM ROUNDS [BENCHMARK_FILTER]
set -euo pipefail
program=$1
rounds=$2
filter=${3:-.}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((round = 1; round <= rounds; round++)); do
    "$program" --benchmark_filter="$filter" --benchmark_color=false 2>/dev/null |
        sed -n '/^Ratios/,$p' | tail -n +2 >>"$scratch/ratios"
done
# Each line: the label, then the ratio last.
python3 - "$scratch/ratios" <<'PY'
import statistics, sys
values = {}
for line in open(sys.argv[1], encoding="utf-8"):
    label, _, ratio = line.strip().rpartition(" ")
    if label:
        values.setdefault(label.strip(), []).append(float(ratio))
for label, ratios in values.items():
    print(f"  {label:<60} median {statistics.median(ratios):5.2f}  range {min(ratios):5.2f} - {max(ratios):5.2f}"
          f"  ({len(ratios)} rounds)")
PY
