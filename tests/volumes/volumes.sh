#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real volumes for the tests: exFAT, FAT32 and NTFS through their FUSE drivers
# on image files, NTFS once more folding letter case, and sshfs to an sshd of
# our own on 127.0.0.1. Everything lives under STATE_DIR.
#
# Usage: volumes.sh up STATE_DIR    mounts what this machine can, and lists
#                                   "NAME PATH" a line in STATE_DIR/volumes.list
#        volumes.sh down STATE_DIR  unmounts everything and stops the sshd
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

VOLUME_PACKAGES=(fuse3 exfat-fuse exfatprogs dosfstools fusefat ntfs-3g sshfs openssh-server openssh-client)
IMAGE_MIB=64

usage() {
    echo "usage: $0 up|down STATE_DIR" >&2
    exit 2
}

# The pid of the driver serving DIR: the driver with DIR as its last argument
# (fusefat writes over its arguments, so they are read as one text).
driver_pid() {
    local dir=$1 proc line
    for proc in /proc/[0-9]*; do
        line=$(tr '\0' ' ' 2>/dev/null <"$proc/cmdline") || continue
        line=${line% }
        case ${line%% *} in
        *fusefat | *exfat-fuse | *ntfs-3g | *sshfs) ;;
        *) continue ;;
        esac
        case $line in *" $dir") echo "${proc#/proc/}"; return 0 ;; esac
    done
    return 1
}

mounted() { grep -qF " $1 " /proc/self/mountinfo; }

# Unmounts DIR; a volume that hangs (fusefat can deadlock) has its driver
# killed, which ends every call still waiting on it.
unmount_dir() {
    local dir=$1 pid
    mounted "$dir" || return 0
    pid=$(driver_pid "$dir")
    timeout -s KILL 10 fusermount3 -u "$dir" 2>/dev/null || timeout -s KILL 10 fusermount -u "$dir" 2>/dev/null ||
        timeout -s KILL 10 umount "$dir" 2>/dev/null
    if mounted "$dir"; then
        [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
        fusermount3 -u -z "$dir" 2>/dev/null || fusermount -u -z "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null
    fi
    if [ -n "$pid" ]; then
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null
    fi
    ! mounted "$dir"
}

down() {
    local state=$1 dir pid
    [ -d "$state" ] || return 0
    rm -f "$state/volumes.list"
    # Mount points are not looked at: a hung volume would hang the look.
    for dir in "$state"/mnt/*; do
        unmount_dir "$dir" || echo "volumes: cannot unmount $dir" >&2
    done
    if [ -f "$state/loop" ]; then
        losetup -d "$(cat "$state/loop")" 2>/dev/null
        rm -f "$state/loop"
    fi
    if [ -f "$state/ssh/sshd.pid" ]; then
        pid=$(cat "$state/ssh/sshd.pid")
        kill "$pid" 2>/dev/null
        rm -f "$state/ssh/sshd.pid"
    fi
    rm -rf "$state/images" "$state/share"
    return 0
}

# Prints why nothing can be mounted here, or nothing.
no_fuse_reason() {
    [ -c /dev/fuse ] || { echo "no /dev/fuse"; return; }
    [ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "/dev/fuse is not open to $(id -un)"; return; }
    command -v fusermount3 >/dev/null || command -v fusermount >/dev/null || echo "no fusermount"
}

install_packages() {
    local sudo_ok=1
    [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null && sudo_ok=0
    if [ $sudo_ok -eq 1 ]; then
        # shellcheck source=../../scripts/deps.sh
        source "$here/../../scripts/deps.sh"
        ensure_packages "${VOLUME_PACKAGES[@]}" >&2 || echo "volumes: some packages did not install" >&2
    fi
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null || {
            echo "missing $tool"
            return 1
        }
    done
}

image() {
    local file=$1
    rm -f "$file"
    truncate -s "${IMAGE_MIB}M" "$file"
}

# Each mount_NAME STATE DIR mounts one volume at DIR or prints why not.
mount_exfat() {
    local state=$1 dir=$2 img=$1/images/exfat.img loop
    need mkfs.exfat mount.exfat-fuse losetup || return 1
    image "$img" && mkfs.exfat -L YOTSUBANE "$img" >/dev/null || { echo "mkfs.exfat failed"; return 1; }
    # As root exfat-fuse asks FUSE for a block device: an image file needs a loop device.
    if [ "$(id -u)" -eq 0 ]; then
        loop=$(losetup -f --show "$img" 2>&1) || { echo "no loop device ($loop)"; return 1; }
        echo "$loop" >"$state/loop"
        img=$loop
    fi
    mount.exfat-fuse "$img" "$dir" >"$state/logs/exfat.log" 2>&1 && return 0
    tail -n 1 "$state/logs/exfat.log"
    [ -n "${loop:-}" ] && losetup -d "$loop" && rm -f "$state/loop"
    return 1
}

mount_fat32() {
    local state=$1 dir=$2 img=$1/images/fat32.img
    need mkfs.vfat fusefat || return 1
    image "$img" && mkfs.vfat -F 32 -n YOTSUBANE "$img" >/dev/null || { echo "mkfs.vfat failed"; return 1; }
    # rw+: fusefat mounts read-only unless told so; it prints its traces on stdout.
    fusefat -o rw+ "$img" "$dir" >"$state/logs/fat32.log" 2>&1 || { tail -n 1 "$state/logs/fat32.log"; return 1; }
}

mount_ntfs_with() {
    local state=$1 dir=$2 name=$3 driver=$4
    shift 4
    local img=$state/images/$name.img
    need mkntfs "$driver" || return 1
    image "$img" && mkntfs -F -Q -L YOTSUBANE "$img" >/dev/null 2>&1 || { echo "mkntfs failed"; return 1; }
    "$driver" "$@" "$img" "$dir" >"$state/logs/$name.log" 2>&1 || { tail -n 1 "$state/logs/$name.log"; return 1; }
}

mount_ntfs() { mount_ntfs_with "$1" "$2" ntfs ntfs-3g; }
# Only lowntfs-3g folds letter case; ntfs-3g refuses ignore_case.
mount_ntfs_nocase() { mount_ntfs_with "$1" "$2" ntfs_nocase lowntfs-3g -o ignore_case; }

free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}

start_sshd() {
    local ssh=$1/ssh port user
    user=$(id -un)
    need ssh-keygen sshd || PATH=$PATH:/usr/sbin need sshd || return 1
    mkdir -p "$ssh" && chmod 700 "$ssh"
    rm -f "$ssh"/host_key* "$ssh"/user_key*
    ssh-keygen -q -t ed25519 -N '' -f "$ssh/host_key" && ssh-keygen -q -t ed25519 -N '' -f "$ssh/user_key" ||
        { echo "ssh-keygen failed"; return 1; }
    cp "$ssh/user_key.pub" "$ssh/authorized_keys" && chmod 600 "$ssh/authorized_keys"
    port=$(free_port) || { echo "no free port"; return 1; }
    # Paths are absolute: sshd starts itself again from /.
    cat >"$ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $ssh/host_key
AuthorizedKeysFile $ssh/authorized_keys
PidFile $ssh/sshd.pid
AllowUsers $user
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
EOF
    echo "$port" >"$ssh/port"
    [ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
    "$(PATH=$PATH:/usr/sbin command -v sshd)" -f "$ssh/sshd_config" -E "$ssh/sshd.log" </dev/null ||
        { echo "sshd does not start: $(tail -n 1 "$ssh/sshd.log")"; return 1; }
    for _ in $(seq 50); do [ -s "$ssh/sshd.pid" ] && return 0; sleep 0.1; done
    echo "sshd wrote no pid"
    return 1
}

mount_sshfs() {
    local state=$1 dir=$2 ssh=$1/ssh
    need sshfs ssh || return 1
    start_sshd "$state" || return 1
    mkdir -p "$state/share"
    sshfs -p "$(cat "$ssh/port")" -o IdentityFile="$ssh/user_key" -o StrictHostKeyChecking=no \
        -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR \
        "$(id -un)@127.0.0.1:$state/share" "$dir" >"$state/logs/sshfs.log" 2>&1 </dev/null ||
        { tail -n 1 "$state/logs/sshfs.log"; return 1; }
}

up() {
    local state=$1 name dir reason list
    down "$state"
    mkdir -p "$state/images" "$state/mnt" "$state/logs"
    list=$state/volumes.list
    : >"$list.new"
    install_packages
    reason=$(no_fuse_reason)
    if [ -n "$reason" ]; then
        echo "volumes: none mounted: $reason"
        mv "$list.new" "$list"
        return 0
    fi
    trap 'down "$state"; exit 1' INT TERM HUP
    for name in exfat fat32 ntfs ntfs_nocase sshfs; do
        dir=$state/mnt/$name
        mkdir -p "$dir"
        if reason=$("mount_$name" "$state" "$dir" 2>&1) && mounted "$dir"; then
            echo "$name $dir" >>"$list.new"
            echo "volumes: $name at $dir"
        else
            echo "volumes: $name left out: ${reason:-not mounted}"
            unmount_dir "$dir"
        fi
    done
    trap - INT TERM HUP
    mv "$list.new" "$list"
}

[ $# -eq 2 ] || usage
state=$(mkdir -p "$2" && cd "$2" && pwd) || usage
case $1 in
up) up "$state" ;;
down) down "$state" ;;
*) usage ;;
esac
