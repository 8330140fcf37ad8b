#!/usr/bin/env bash
# yotsubane-cli beside perl's rename and mmv, appending a 6-digit number to
# each of N files (default 100,000), on tmpfs and on disk, in one run.
#
#   bench/cli_vs_rename.sh [BUILD_DIR] [N]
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

for parent in "${YOTSUBANE_BENCH_SHM:-/dev/shm}" "${YOTSUBANE_BENCH_DISK:-/tmp}"; do
    folder=$(mktemp -d "$parent/yotsubane-bench-XXXXXX")
    rm -rf "$folder"
    echo "== $count files in $parent"
    declare -A secs
    fill "$folder"
    sync
    read -r secs[cli] kib < <(measure "$folder" "$cli" --seq --quiet --mask '*.txt' .)
    check "$folder" yotsubane-cli
    echo "  yotsubane-cli   ${secs[cli]} s, ${kib} KiB resident at most"
    fill "$folder"
    sync
    read -r secs[rename] kib < <(measure "$folder" sh -c \
        "ls | rename 's/\\.txt\$/sprintf(\"%06d\", \$::n++) . \".txt\"/e'")
    check "$folder" rename
    echo "  perl rename     ${secs[rename]} s"
    fill "$folder"
    sync
    read -r secs[mmv] kib < <(measure "$folder" mmv 'f*.txt' 'f#1#1.txt')
    check "$folder" mmv
    echo "  mmv             ${secs[mmv]} s"
    awk -v c="${secs[cli]}" -v r="${secs[rename]}" -v m="${secs[mmv]}" \
        'BEGIN { printf "  yotsubane-cli / rename = %.2f, yotsubane-cli / mmv = %.2f\n", c / r, c / m }'
    rm -rf "$folder"
done
