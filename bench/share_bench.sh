#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# yotsubane-cli beside a bare loop of renames on a share: sshfs to an sshd of
# our own on 127.0.0.1 (a private key made in a scratch folder), through
# bench/delay_proxy.py, which holds every byte DELAY ms each way, and the
# same share without it. Each tool numbers N files (f000000.txt ... gets a
# second 6-digit number, as cli_vs_rename.sh's "plain"); the loop is
# build/bench/rename_loop, one rename(2) per file with nothing checked: one
# round trip per file, the share's limit.
#
#   bench/share_bench.sh [BUILD_DIR] [COUNTS] [ROUNDS] [DELAYS] [DEPTHS]
#
# COUNTS, DELAYS (ms) and DEPTHS are comma-separated: default 1000,10000,
# 3 rounds, 2,0, and 16 (yotsubane-cli's --in-flight; several give a table of
# depths, "cli-dN" for each). Rounds interleave the tools, each on a fresh
# folder made on the server side (a folder sshfs has not seen, so that no
# cached listing stands in for it); medians are compared as ratios. Every
# result is checked on the server: each new name must hold the very file
# (inode) that had its old name, and nothing else may be there.
#
# YOTSUBANE_SHARE_WORKLOAD=upper times yotsubane-cli alone changing every
# name to upper case instead (every file through the temporary folder, the
# moves that go side by side): the table of depths for --in-flight.
#
# Needs fuse3, sshfs, openssh-server, openssh-client, python3 and time (installed when missing) and /dev/fuse. Everything lives in a
# scratch folder under $YOTSUBANE_BENCH_DISK (/tmp), removed at the end.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages fuse3 sshfs openssh-server openssh-client python3 time
build=$(cd "${1:-$here/../build}" && pwd)
IFS=, read -ra counts <<<"${2:-1000,10000}"
rounds=${3:-3}
IFS=, read -ra delays <<<"${4:-2,0}"
IFS=, read -ra depths <<<"${5:-16}"
cli=$build/cli/yotsubane-cli
rename_loop=$build/bench/rename_loop
for program in "$cli" "$rename_loop"; do
    [ -x "$program" ] || { echo "build first: $program not found" >&2; exit 1; }
done
[ -c /dev/fuse ] || { echo "no /dev/fuse: no share can be mounted here" >&2; exit 1; }
sshd_bin=$(PATH=$PATH:/usr/sbin:/sbin command -v sshd)

work=$(mktemp -d "${YOTSUBANE_BENCH_DISK:-/tmp}/yotsubane-share-bench-XXXXXX")
share=$work/share
mnt=$work/mnt
ssh_dir=$work/ssh
mkdir -p "$share" "$mnt" "$work/state"
export XDG_STATE_HOME=$work/state
proxy_pid=
sshd_pid=

unmount() { mountpoint -q "$mnt" && { fusermount3 -u "$mnt" 2>/dev/null || fusermount -u "$mnt"; }; return 0; }
stop_proxy() { [ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null || true; proxy_pid=; }
cleanup() {
    unmount
    stop_proxy
    [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}

start_sshd() {
    mkdir -p "$ssh_dir" && chmod 700 "$ssh_dir"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/user_key"
    cp "$ssh_dir/user_key.pub" "$ssh_dir/authorized_keys" && chmod 600 "$ssh_dir/authorized_keys"
    sshd_port=$(free_port)
    cat >"$ssh_dir/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $sshd_port
HostKey $ssh_dir/host_key
AuthorizedKeysFile $ssh_dir/authorized_keys
PidFile $ssh_dir/sshd.pid
AllowUsers $(id -un)
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
EOF
    [ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
    "$sshd_bin" -f "$ssh_dir/sshd_config" -E "$ssh_dir/sshd.log" </dev/null
    for _ in $(seq 50); do [ -s "$ssh_dir/sshd.pid" ] && break; sleep 0.1; done
    sshd_pid=$(cat "$ssh_dir/sshd.pid")
}

# Mounts the share at $mnt, through the proxy when $1 (ms) is not 0.
mount_share() {
    local delay=$1 port=$sshd_port
    if [ "$delay" != 0 ]; then
        rm -f "$work/proxy.port"
        python3 "$here/delay_proxy.py" 0 "$sshd_port" "$delay" "$work/proxy.port" &
        proxy_pid=$!
        for _ in $(seq 50); do [ -s "$work/proxy.port" ] && break; sleep 0.1; done
        port=$(cat "$work/proxy.port")
    fi
    sshfs -p "$port" -o IdentityFile="$ssh_dir/user_key" -o StrictHostKeyChecking=no \
        -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR \
        "$(id -un)@127.0.0.1:$share" "$mnt" </dev/null
}

workload=${YOTSUBANE_SHARE_WORKLOAD:-plain}
case $workload in plain | upper) ;; *) echo "unknown workload: $workload" >&2; exit 2 ;; esac
tools=()
for depth in "${depths[@]}"; do tools+=("cli-d$depth"); done
[ "$workload" = upper ] || tools+=(rename-loop)

# The command line of tool $1 (set in `command`).
command_of() {
    case $1 in
    cli-d*)
        command=("$cli" --in-flight "${1#cli-d}" --quiet --mask '*.txt' .)
        if [ "$workload" = upper ]; then command+=(--upper); else command+=(--seq); fi ;;
    rename-loop) command=(sh -c "\"\$0\" < \"\$1\"" "$rename_loop" "$work/pairs") ;;
    esac
}

# A fresh folder of N empty files on the server, and which inode each has.
fill() {
    name=r$((++folders))
    (mkdir "$share/$name" && cd "$share/$name" &&
        awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "f%06d.txt\n", i }' | xargs touch)
    find "$share/$name" -mindepth 1 -maxdepth 1 -printf '%f\t%i\n' >"$work/before"
    awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "f%06d.txt\tf%06d%06d.txt\n", i, i, i }' \
        >"$work/pairs"
}

# What is wrong with the folder after a run, nothing when every new name
# holds the file of its old name and nothing else is there.
check() {
    find "$share/$name" -mindepth 1 -maxdepth 1 -printf '%f\t%i\n' >"$work/after"
    awk -F '\t' -v upper="$([ "$workload" = upper ] && echo 1 || echo 0)" '
        FILENAME == ARGV[1] {
            n = substr($1, 2, 6)
            want[upper ? "F" n ".TXT" : "f" n n ".txt"] = $2
            wanted++
            next
        }
        {
            entries++
            if (!($1 in want)) { if (stray++ < 3) example = example " stray " $1 }
            else if (want[$1] != $2) { if (wrong++ < 3) example = example " wrong " $1 }
            else right++
        }
        END {
            if (right != wanted || entries != wanted)
                printf "%d of %d names right, %d wrong, %d stray:%s\n", right, wanted, wrong, stray, example
        }' "$work/before" "$work/after"
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

start_sshd
folders=0
wrong=0
summary=()
for delay in "${delays[@]}"; do
    mount_share "$delay"
    for count in "${counts[@]}"; do
        declare -A times=()
        echo "== $count files, ${delay} ms each way, $rounds rounds"
        for ((round = 1; round <= rounds; round++)); do
            for tool in "${tools[@]}"; do
                command_of "$tool"
                fill
                start=$EPOCHREALTIME
                status=0
                (cd "$mnt/$name" && "${command[@]}" </dev/null >"$work/out" 2>&1) || status=$?
                secs=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
                problem=$(check)
                [ "$status" -eq 0 ] || problem="exit $status: $(head -c 300 "$work/out") $problem"
                if [ -n "$problem" ]; then
                    echo "!!! WRONG RESULT: $tool, $count files, ${delay} ms, round $round: $problem" >&2
                    wrong=$((wrong + 1))
                fi
                times[$tool]+="$secs "
                rm -rf "${share:?}/$name"
            done
        done
        declare -A medians=()
        for tool in "${tools[@]}"; do
            medians[$tool]=$(median <<<"${times[$tool]}")
            printf '   %-10s %ss  median %s s\n' "$tool" "${times[$tool]}" "${medians[$tool]}"
        done
        for tool in "${tools[@]}"; do
            case $tool in cli-d*) ;; *) continue ;; esac
            if [ "$workload" = upper ]; then
                summary+=("$(printf '%-7s %-4s %-10s %8s %9s' "$count" "$delay" "$tool" "${medians[$tool]}" \
                    "$(ratio "${medians[$tool]}" "${medians[${tools[0]}]}")")")
                continue
            fi
            summary+=("$(printf '%-7s %-4s %-10s %8s %9s' "$count" "$delay" "$tool" "${medians[$tool]}" \
                "$(ratio "${medians[$tool]}" "${medians[rename-loop]}")")")
        done
        unset times medians
    done
    unmount
    stop_proxy
done

echo "== summary ($workload): median seconds of $rounds rounds"
if [ "$workload" = upper ]; then
    printf '%-7s %-4s %-10s %8s %9s\n' N ms tool seconds "/${tools[0]}"
else
    printf '%-7s %-4s %-10s %8s %9s\n' N ms tool seconds "cli/loop"
fi
printf '%s\n' "${summary[@]}"
if [ "$wrong" -ne 0 ]; then
    echo "!!! $wrong WRONG RESULTS (see above)" >&2
    exit 1
fi
