#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Names from the dates of phone media: yotsubane-cli --date-name beside the
# raw limit, build/bench/rename_loop giving the same N files (default 2,000)
# the same names with nothing read, in interleaved rounds, each tool on a
# fresh folder.
#
#   bench/media_dates.sh [BUILD_DIR] [N] [ROUNDS] [WORKLOADS]
#
# WORKLOADS, comma-separated (default heic,mixed,mov), of files made by
# build/bench/make_media_folder, a second apart:
#   heic   N HEIC photos, the date taken in their EXIF
#   mixed  HEIC and QuickTime movies in turn, as a phone's folder holds them
#   mov    N QuickTime movies, the creation date in their metadata behind
#          64 KiB of pictures ($YOTSUBANE_BENCH_PICTURE_BYTES)
# Tools: yotsubane-cli renaming (cli), its dry run (cli-dry-run: the dates
# read and the plan made, nothing renamed), and rename_loop (raw: a
# renameat per file from the list of the names to take). Every result is
# checked: each file must hold the name of its date, or keep its own in the
# dry run.
#
# Each round runs every tool once, the order turned round every other round;
# the ratio of each round is cli's time over raw's (and the dry run's over
# raw's), and the median of the rounds is given with their range. Parent
# folder: $YOTSUBANE_BENCH_DISK (default /tmp).
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-2000}
rounds=${3:-7}
workloads=${4:-heic,mixed,mov}
disk=${YOTSUBANE_BENCH_DISK:-/tmp}
picture_bytes=${YOTSUBANE_BENCH_PICTURE_BYTES:-65536}
cli=$build/cli/yotsubane-cli
maker=$build/bench/make_media_folder
rename_loop=$build/bench/rename_loop
for program in "$cli" "$maker" "$rename_loop"; do
    [ -x "$program" ] || { echo "build first: $program not found" >&2; exit 1; }
done

work=$(mktemp -d "$disk/yotsubane-media-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
mkdir -p "$XDG_STATE_HOME"
folder=$work/folder
tools=(cli cli-dry-run raw)

command_of() {
    case $1 in
    cli) command=("$cli" --date-name yyyymmdd_hhnnss --mask '*' --quiet .) ;;
    cli-dry-run) command=("$cli" --dry-run --date-name yyyymmdd_hhnnss --mask '*' .) ;;
    raw) command=(sh -c 'exec "$0" < "$1"' "$rename_loop" "$work/expected") ;;
    esac
}

# A fresh folder of the workload; $work/expected holds "name<TAB>new name".
fill() {
    rm -rf "$folder"
    mkdir "$folder"
    "$maker" "$folder" "$count" "$1" "$picture_bytes" >"$work/expected"
    sync
}

# Runs the command in the folder; sets `secs` and `status`.
run() {
    local start
    status=0
    start=$EPOCHREALTIME
    (cd "$folder" && "${command[@]}" >"$work/out" 2>&1) || status=$?
    secs=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
}

# What is wrong with the folder after tool $1; nothing when all is right.
check() {
    local tool=$1
    find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort >"$work/after"
    awk -F '\t' -v tool="$tool" '
        tool == "cli-dry-run" { print $1; next }
        { print $2 }' "$work/expected" | sort >"$work/wanted"
    if ! cmp -s "$work/after" "$work/wanted"; then
        echo "$(comm -3 "$work/after" "$work/wanted" | head -n 3 | tr '\n\t' '  ')"
        return
    fi
    if [ "$status" -ne 0 ]; then
        echo "exit $status: $(head -c 200 "$work/out")"
    fi
}

# The median of the rounds' ratios and their range.
spread() {
    tr ' ' '\n' <<<"$1" | grep . | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.2f (range %.2f .. %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

wrong=0
summary=()
for workload in ${workloads//,/ }; do
    case $workload in
    heic | mixed | mov) ;;
    *) echo "unknown workload: $workload" >&2; exit 2 ;;
    esac
    declare -A times=()
    ratios=""
    reads=""
    for ((round = 1; round <= rounds; round++)); do
        order=("${tools[@]}")
        [ $((round % 2)) -eq 0 ] && order=(raw cli-dry-run cli)
        declare -A this=()
        for tool in "${order[@]}"; do
            command_of "$tool"
            fill "$workload"
            run
            problem=$(check "$tool")
            if [ -n "$problem" ]; then
                echo "!!! WRONG RESULT: $tool, $workload, round $round: $problem" | tee /dev/stderr
                wrong=$((wrong + 1))
            fi
            times[$tool]+="$secs "
            this[$tool]=$secs
        done
        ratios+="$(awk -v a="${this[cli]}" -v b="${this[raw]}" 'BEGIN { printf "%.3f", a / b }') "
        reads+="$(awk -v a="${this[cli-dry-run]}" -v b="${this[raw]}" 'BEGIN { printf "%.3f", a / b }') "
        unset this
    done
    echo "-- $workload, $count files, $rounds rounds"
    for tool in "${tools[@]}"; do
        med=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | sort -n |
            awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
        printf '   %-12s median %s s  (%s)\n' "$tool" "$med" "${times[$tool]% }"
    done
    line=$(spread "$ratios")
    read_line=$(spread "$reads")
    echo "   cli/raw $line"
    echo "   cli-dry-run/raw $read_line"
    summary+=("$(printf '%-6s %6s files  cli/raw %s  cli-dry-run/raw %s' "$workload" "$count" "$line" \
        "$read_line")")
    unset times
done
echo
echo "== summary"
printf '%s\n' "${summary[@]}"
[ "$wrong" -eq 0 ] || { echo "$wrong wrong results" >&2; exit 1; }
