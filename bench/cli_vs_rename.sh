#!/usr/bin/env bash
# yotsubane-cli beside perl's rename and mmv, appending a 6-digit number to
# each of N files (default 100,000), on tmpfs and on disk, in one run.
#
#   bench/cli_vs_rename.sh [BUILD_DIR] [N] [ROUNDS]
#
# Files are named fNNNNNN.txt, so the number each gets in name order is its
# own NNNNNN: mmv, which cannot count, reaches the same names with #1#1.
# Needs the Debian packages rename, mmv and time (installed when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages rename mmv time
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-100000}
rounds=${3:-5}
cli=$build/cli/yotsubane-cli
[ -x "$cli" ] || { echo "build first: $cli not found" >&2; exit 1; }

fill() {
    rm -rf "$1"
    mkdir -p "$1"
    (cd "$1" && seq -f 'f%06g.txt' 0 $((count - 1)) | xargs touch)
}

# Prints "seconds max-resident-KiB" of the command, run inside the folder.
measure() {
    local folder=$1
    shift
    (cd "$folder" && /usr/bin/time -f '%e %M' -o "$folder.time" "$@" >/dev/null 2>&1)
    cat "$folder.time"
    rm -f "$folder.time"
}

check() {
    local folder=$1 tool=$2
    local names first last
    names=$(ls "$folder")
    first=$(awk 'NR == 1' <<<"$names")
    last=$(awk 'END { print }' <<<"$names")
    if [ "$first" != "f000000000000.txt" ] || [ "$(wc -l <<<"$names")" -ne "$count" ]; then
        echo "  $tool gave unexpected names ($first .. $last)" >&2
    fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each tool runs `rounds` times, the tools taking turns, so that a busy
# moment of the machine falls on all of them; medians are compared.
for parent in "${YOTSUBANE_BENCH_SHM:-/dev/shm}" "${YOTSUBANE_BENCH_DISK:-/tmp}"; do
    folder=$(mktemp -d "$parent/yotsubane-bench-XXXXXX")
    rm -rf "$folder"
    echo "== $count files in $parent, $rounds rounds"
    declare -A times=([cli]="" [rename]="" [mmv]="")
    for ((round = 1; round <= rounds; round++)); do
        fill "$folder"
        sync
        read -r secs kib < <(measure "$folder" "$cli" --seq --quiet --mask '*.txt' .)
        check "$folder" yotsubane-cli
        times[cli]+="$secs "
        fill "$folder"
        sync
        read -r secs _ < <(measure "$folder" sh -c \
            "ls | rename 's/\\.txt\$/sprintf(\"%06d\", \$::n++) . \".txt\"/e'")
        check "$folder" rename
        times[rename]+="$secs "
        fill "$folder"
        sync
        read -r secs _ < <(measure "$folder" mmv 'f*.txt' 'f#1#1.txt')
        check "$folder" mmv
        times[mmv]+="$secs "
    done
    c=$(tr ' ' '\n' <<<"${times[cli]}" | grep . | median)
    r=$(tr ' ' '\n' <<<"${times[rename]}" | grep . | median)
    m=$(tr ' ' '\n' <<<"${times[mmv]}" | grep . | median)
    echo "  yotsubane-cli   ${times[cli]}s (median $c s), ${kib} KiB resident at most"
    echo "  perl rename     ${times[rename]}s (median $r s)"
    echo "  mmv             ${times[mmv]}s (median $m s)"
    awk -v c="$c" -v r="$r" -v m="$m" \
        'BEGIN { printf "  yotsubane-cli / rename = %.2f, yotsubane-cli / mmv = %.2f\n", c / r, c / m }'
    rm -rf "$folder"
done
