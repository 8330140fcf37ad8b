#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# yotsubane-cli beside raw loops of system calls, on N
# files (default 100,000; at most 1,000,000) on tmpfs and on disk, in one run.
#
#   bench/cli_vs_rename.sh [BUILD_DIR] [N] [ROUNDS] [WORKLOADS]
#
# WORKLOADS, comma-separated (default all, or $YOTSUBANE_BENCH_WORKLOADS), on
# files f000000.txt ... named in order:
#   plain    a 6-digit number after each name (--seq)
#   reverse  each file takes the name at the other end of the list
#   pairs    neighbours swap names (f1, f0, f3, f2, ... as the order)
#   cycle    one cycle through all files (f1, f2, ..., f0 as the order)
#   digits   the last two digits swap (f000012 <-> f000021); N a multiple of 100
# The swaps go to yotsubane-cli as --base f --digits 6 --order LIST.
#
# Tools: yotsubane-cli; build/bench/rename_loop (plain) and
# build/bench/exchange_loop (the swaps), the limits, built with the benchmarks. Each round every tool takes
# its turn on a fresh folder; the medians are compared. Peak memory is
# /usr/bin/time's %M, the largest of the rounds. Every result is checked: each
# new name must hold the very file (inode) that had its old name, and nothing
# else may be left in the folder.
#
# Parents: $YOTSUBANE_BENCH_SHM (/dev/shm) and $YOTSUBANE_BENCH_DISK (/tmp);
# YOTSUBANE_BENCH_ON=tmpfs or disk runs on one only. yotsubane-cli keeps its
# journal in a state folder of its own under the disk parent, removed after.
# Needs the Debian package time (installed when missing).
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages time
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-100000}
rounds=${3:-5}
workloads=${4:-${YOTSUBANE_BENCH_WORKLOADS:-plain,reverse,pairs,cycle,digits}}
shm=${YOTSUBANE_BENCH_SHM:-/dev/shm}
disk=${YOTSUBANE_BENCH_DISK:-/tmp}
cli=$build/cli/yotsubane-cli
rename_loop=$build/bench/rename_loop
exchange_loop=$build/bench/exchange_loop
for program in "$cli" "$rename_loop" "$exchange_loop"; do
    [ -x "$program" ] || { echo "build first: $program not found" >&2; exit 1; }
done
# Names have six digits.
if [ "$count" -lt 2 ] || [ "$count" -gt 1000000 ]; then
    echo "N must be 2 .. 1000000" >&2
    exit 2
fi

work_folders=()
cleanup() { [ ${#work_folders[@]} -eq 0 ] || rm -rf "${work_folders[@]}"; }
trap cleanup EXIT
state=$(mktemp -d "$disk/yotsubane-bench-state-XXXXXX")
work_folders+=("$state")
export XDG_STATE_HOME=$state

# Prints "from<TAB>to" for every file of workload $1.
pairs_of() {
    awk -v n="$count" -v w="$1" '
        function name(i) { return sprintf("f%06d.txt", i) }
        BEGIN {
            for (i = 0; i < n; i++) {
                if (w == "plain") { printf "%s\tf%06d%06d.txt\n", name(i), i, i; continue }
                if (w == "reverse") j = n - 1 - i
                else if (w == "pairs") j = i % 2 ? i - 1 : (i + 1 < n ? i + 1 : i)
                else if (w == "cycle") j = (i + 1) % n
                else j = i - i % 100 + i % 10 * 10 + int(i / 10) % 10
                # The file named j takes the i-th name: j is i-th in the order.
                printf "%s\t%s\n", name(j), name(i)
            }
        }'
}

tools_of() {
    case $1 in
    plain) echo yotsubane-cli rename-loop ;;
    *) echo yotsubane-cli exchange-loop ;;
    esac
}

# The command line of tool $1 on workload $2, and where its standard input
# comes from (set in `command` and `input`).
command_of() {
    input=/dev/null
    case $1:$2 in
    yotsubane-cli:plain) command=("$cli" --seq --quiet --mask '*.txt' .) ;;
    yotsubane-cli:*) command=("$cli" --base f --digits 6 --order "$work/list" --quiet .) ;;
    rename-loop:plain) command=("$rename_loop") input=$work/pairs ;;
    exchange-loop:*) command=("$exchange_loop") input=$work/pairs ;;
    esac
}

# A fresh folder of empty files, and which inode each name has.
fill() {
    rm -rf "$folder"
    mkdir "$folder"
    (cd "$folder" && awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "f%06d.txt\n", i }' |
        xargs touch)
    find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\t%i\n' >"$work/before"
}

# Runs the command in the folder; sets `secs`, `kib` and `status`.
run() {
    local start
    status=0
    sync
    start=$EPOCHREALTIME
    (cd "$folder" && /usr/bin/time -f '%M' -o "$work/time" "${command[@]}" <"$input" \
        >"$work/out" 2>&1) || status=$?
    secs=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    kib=$(tail -n 1 "$work/time")
}

# Prints what is wrong with the folder after a run, nothing when every "to"
# name holds the file of its "from" name and nothing else is there.
check() {
    find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\t%i\t%y\n' >"$work/after"
    awk -F '\t' '
        FILENAME == ARGV[1] { inode[$1] = $2; next }
        FILENAME == ARGV[2] { want[$2] = inode[$1]; wanted++; next }
        {
            entries++
            if (!($1 in want)) { if (stray++ < 3) example = example " stray " $1 }
            else if ($3 != "f" || want[$1] != $2) { if (wrong++ < 3) example = example " wrong " $1 }
            else right++
        }
        END {
            if (right != wanted || entries != wanted)
                printf "%d of %d names right, %d wrong, %d stray, %d entries:%s\n",
                    right, wanted, wrong, stray, entries, example
        }' "$work/before" "$work/pairs" "$work/after"
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

wrong_results=0
summary=()
ratios=()

# All rounds of workload $1 in the current work folder.
bench_workload() {
    local workload=$1 tool round problem tools
    read -ra tools <<<"$(tools_of "$workload")"
    pairs_of "$workload" >"$work/pairs"
    cut -f 1 "$work/pairs" >"$work/list"
    declare -A times=() peak=() failed=()
    for ((round = 1; round <= rounds; round++)); do
        for tool in "${tools[@]}"; do
            command_of "$tool" "$workload"
            fill
            run
            problem=$(check)
            [ "$status" -eq 0 ] || problem="exit $status: $(head -c 300 "$work/out") $problem"
            if [ -n "$problem" ]; then
                echo "!!! WRONG RESULT: $tool, $workload, $fs, round $round: $problem" | tee /dev/stderr
                wrong_results=$((wrong_results + 1))
                failed[$tool]=1
            fi
            times[$tool]+="$secs "
            [ "${peak[$tool]:-0}" -ge "$kib" ] || peak[$tool]=$kib
        done
    done
    echo "-- $workload"
    declare -A medians=()
    local mib mark
    for tool in "${tools[@]}"; do
        medians[$tool]=$(median <<<"${times[$tool]}")
        mib=$(awk -v k="${peak[$tool]}" 'BEGIN { printf "%.1f", k / 1024 }')
        mark=${failed[$tool]:+"  WRONG"}
        printf '   %-14s %ss  median %s s, %s MiB%s\n' "$tool" "${times[$tool]}" \
            "${medians[$tool]}" "$mib" "$mark"
        summary+=("$(printf '%-8s %-6s %-8s %-14s %8s %8s%s' "$count" "$fs" "$workload" "$tool" \
            "${medians[$tool]}" "$mib" "$mark")")
    done
    local line="" other value
    for other in rename-loop exchange-loop; do
        [ -n "${medians[$other]:-}" ] || continue
        value=$(ratio "${medians[yotsubane-cli]}" "${medians[$other]}")
        line+="  cli/$other $value"
        ratios+=("$(printf '%-8s %-6s %-8s %-18s %6s' "$count" "$fs" "$workload" "cli/$other" "$value")")
    done
    echo "   ratios:$line"
}

IFS=, read -ra chosen <<<"$workloads"
for workload in "${chosen[@]}"; do
    case $workload in
    plain | reverse | pairs | cycle | digits) ;;
    *) echo "unknown workload: $workload" >&2; exit 2 ;;
    esac
done

for fs in tmpfs disk; do
    [ -z "${YOTSUBANE_BENCH_ON:-}" ] || [ "$YOTSUBANE_BENCH_ON" = "$fs" ] || continue
    parent=$shm
    [ "$fs" = tmpfs ] || parent=$disk
    read -r inodes free_inodes < <(df --output=itotal,iavail "$parent" | tail -n 1)
    if [ "$inodes" -gt 0 ] && [ "$free_inodes" -le "$count" ]; then
        echo "$parent has $free_inodes free inodes, too few for $count files:" \
            "choose another with YOTSUBANE_BENCH_SHM or YOTSUBANE_BENCH_DISK" >&2
        exit 1
    fi
    work=$(mktemp -d "$parent/yotsubane-bench-XXXXXX")
    work_folders+=("$work")
    folder=$work/files
    echo "== $count files, $fs ($parent), $rounds rounds"
    for workload in "${chosen[@]}"; do
        if [ "$workload" = digits ] && [ $((count % 100)) -ne 0 ]; then
            echo "-- digits: skipped, N is not a multiple of 100"
            continue
        fi
        bench_workload "$workload"
    done
    rm -rf "$work"
done

echo "== summary: median seconds of $rounds rounds, peak MiB"
printf '%-8s %-6s %-8s %-14s %8s %8s\n' N fs workload tool seconds MiB
printf '%s\n' "${summary[@]}"
printf '%-8s %-6s %-8s %-18s %6s\n' N fs workload ratio value
printf '%s\n' "${ratios[@]}"
if [ "$wrong_results" -ne 0 ]; then
    echo "!!! $wrong_results WRONG RESULTS (see above)" | tee /dev/stderr
    exit 1
fi
