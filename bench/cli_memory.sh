#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# yotsubane-cli's peak memory and times on N files (default 1,000,000) on
# tmpfs, each beside the floor of what it does:
#   the batch  (--seq --quiet --mask '*.txt')  beside raw_rename_loop, the same
#              names sorted and renamed by bare system calls;
#   the dry run (--dry-run --seq --mask '*.txt', its lines to /dev/null) beside
#              `ls -f | sort` in the C locale, a names-only listing and sort.
#
#   bench/cli_memory.sh [BUILD_DIR] [N] [ROUNDS]
#
# Files are named fNNNNNNN.txt. The journal is kept on the same tmpfs. Prints
# the medians over ROUNDS (default 3) of elapsed, user and system seconds and
# of the peak resident size, and the ratios. Needs the Debian package time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages time
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-1000000}
rounds=${3:-3}
cli=$build/cli/yotsubane-cli
raw=$build/bench/raw_rename_loop
for tool in "$cli" "$raw"; do
    [ -x "$tool" ] || { echo "build first: $tool not found" >&2; exit 1; }
done

parent=${YOTSUBANE_BENCH_SHM:-/dev/shm}
# A tmpfs has a limit of files too; one filled up fails whoever writes there.
free=$(df --output=iavail "$parent" | tail -n 1)
if [ "$free" -lt $((count + count / 4)) ]; then
    echo "$parent has room for $free more files, too few for $count" >&2
    exit 1
fi
work=$(mktemp -d "$parent/yotsubane-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/files
export XDG_STATE_HOME=$work/state

fill() {
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && seq -f 'f%07g.txt' 0 $((count - 1)) | xargs touch)
}

# Appends "elapsed user system peak-KiB" of the command to the file $1.
measure() {
    local into=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1
    cat "$work/time" >>"$into"
}

check() {
    local first
    first=$(ls "$folder" | awk 'NR == 1')
    [ "$first" = "f0000000000000.txt" ] || echo "  $1 gave unexpected names (first: $first)" >&2
}

for ((round = 1; round <= rounds; round++)); do
    fill
    measure "$work/batch" "$cli" --seq --quiet --mask '*.txt' "$folder"
    check yotsubane-cli
    fill
    measure "$work/raw" "$raw" "$folder"
    check raw_rename_loop
    fill
    measure "$work/dry" "$cli" --dry-run --seq --mask '*.txt' "$folder"
    measure "$work/scan" sh -c 'cd "$1" && ls -f | LC_ALL=C sort' sh "$folder"
done

# The median of column $2 of the file $1.
median() { awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report() {
    printf '  %-22s %6.2f s elapsed, %5.2f s user, %5.2f s system, %6.1f MB peak\n' "$1" \
        "$(median "$2" 1)" "$(median "$2" 2)" "$(median "$2" 3)" "$(awk -v k="$(median "$2" 4)" 'BEGIN { print k / 1024 }')"
}

ratio() { awk -v a="$(median "$1" "$3")" -v b="$(median "$2" "$3")" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "== $count files in $parent, medians of $rounds rounds"
report "yotsubane-cli batch" "$work/batch"
report "raw_rename_loop" "$work/raw"
report "yotsubane-cli dry run" "$work/dry"
report "ls -f | sort" "$work/scan"
echo "  batch / raw loop: elapsed $(ratio "$work/batch" "$work/raw" 1), user $(ratio "$work/batch" "$work/raw" 2)"
echo "  dry run / ls -f | sort: elapsed $(ratio "$work/dry" "$work/scan" 1), user $(ratio "$work/dry" "$work/scan" 2)"
