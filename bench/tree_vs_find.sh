#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A tree of N files in F folders (default 100,000 in 1,000: ten top folders
# of a hundred each), in interleaved rounds on tmpfs:
#   listing   build/bench/tree_scan (ScanTree, as yotsubane-cli --recursive
#             lists) beside `find -type f | wc -l`
#   renaming  yotsubane-cli --recursive --seq --digits 6 (its journal kept)
#             beside build/bench/tree_rename_loop, a bare renameat loop
#             over the same files, each on a fresh tree
# Ratios are given as the median with their range over the rounds. With
# MEMORY=1 it also states the peak memory (/usr/bin/time's %M) of the dry
# run and of the batch at 1,000,000 files in 10,000 folders.
#
#   bench/tree_vs_find.sh [BUILD_DIR] [N] [FOLDERS] [ROUNDS]
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages time
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-100000}
folders=${3:-1000}
rounds=${4:-5}
shm=${YOTSUBANE_BENCH_SHM:-/dev/shm}
cli=$build/cli/yotsubane-cli
scan=$build/bench/tree_scan
loop=$build/bench/tree_rename_loop
for program in "$cli" "$scan" "$loop"; do
    [ -x "$program" ] || { echo "build first: $program not found" >&2; exit 1; }
done
work=$(mktemp -d "$shm/yotsubane-tree-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state

# Ten top folders, each holding FOLDERS/10 folders of COUNT/FOLDERS files.
make_tree() {
    local root=$1 total=$2 many=$3
    python3 - "$root" "$total" "$many" <<'PY'
import os, sys
root, total, many = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
top = max(1, many // 100)
each = total // many
for k in range(many):
    folder = os.path.join(root, "top%02d" % (k % top), "f%05d" % k)
    os.makedirs(folder)
    for i in range(each):
        open(os.path.join(folder, "IMG_%06d.JPG" % i), "w").close()
PY
}

seconds() { # the wall time of a command, in seconds with nanoseconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

summary() { # label, then the ratios of the rounds
    local label=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v label="$label" '
        { r[NR] = $1 }
        END { m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
              printf "%s: median %.2f x (range %.2f .. %.2f, %d rounds)\n", label, m, r[1], r[NR], NR }'
}

tree=$work/tree
make_tree "$tree" "$count" "$folders"
listed=$("$scan" "$tree")
found=$(find "$tree" -type f | wc -l)
[ "$listed" = "$found" ] || { echo "tree_scan lists $listed files, find $found" >&2; exit 1; }
echo "$found files in $folders folders, on $(df --output=fstype "$shm" | tail -1)"

listing=()
for round in $(seq "$rounds"); do
    ours=$(seconds "$scan" "$tree")
    theirs=$(seconds bash -c "find '$tree' -type f | wc -l")
    listing+=("$(echo "$ours / $theirs" | bc -l)")
done
summary "listing (tree_scan / find)" "${listing[@]}"

renaming=()
for round in $(seq "$rounds"); do
    rm -rf "$tree" "$work/state"
    make_tree "$tree" "$count" "$folders"
    sync
    ours=$(seconds "$cli" -q -r --seq --digits 6 "$tree")
    rm -rf "$tree"
    make_tree "$tree" "$count" "$folders"
    sync
    theirs=$(seconds "$loop" "$tree" 000001)
    renaming+=("$(echo "$ours / $theirs" | bc -l)")
done
summary "renaming (yotsubane-cli -r / renameat loop)" "${renaming[@]}"

if [ "${MEMORY:-0}" = 1 ]; then
    rm -rf "$tree" "$work/state"
    make_tree "$tree" 1000000 10000
    /usr/bin/time -o "$work/dry" -f %M "$cli" -r -n --seq --digits 7 "$tree" >/dev/null 2>&1
    /usr/bin/time -o "$work/batch" -f %M "$cli" -q -r --seq --digits 7 "$tree" >/dev/null 2>&1
    echo "peak memory at 1,000,000 files in 10,000 folders: dry run $(tail -1 "$work/dry") KiB," \
        "batch $(tail -1 "$work/batch") KiB"
fi
