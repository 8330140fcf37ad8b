#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A folder that its user can enter but not list (mode 0311, a drop box):
# the batch, the dry run of an order list, the undo and the recovery each
# refuse with the folder and the reason, and nothing moves. Run as a user
# that is not root, since root lists any folder.
# Usage: unlisted_folder_test.sh YOTSUBANE_CLI
set -uo pipefail
cli=$1
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to run the program as another user"
command -v setpriv >/dev/null || skip "setpriv is missing"
user=nobody
id "$user" >/dev/null 2>&1 || skip "no user $user"
group=$(id -gn "$user")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
as_user() {
    setpriv --reuid="$user" --regid="$group" --clear-groups \
        env -i PATH="$PATH" HOME="$work/home" XDG_STATE_HOME="$work/state" YOTSUBANE_LANG=en "$@"
}
as_user test -x "$cli" || skip "$user cannot run $cli"
dir=$work/d
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The program's status, standard error and standard output, by case.
run() {
    as_user "$cli" "$@" >"$work/out" 2>"$work/err"
    status=$?
}
expect() { # STATUS TEXT WHAT
    [ "$status" = "$1" ] || fail "$3: exit $status, not $1 ($(cat "$work/err"))"
    [ -z "$2" ] || grep -qF -- "$2" "$work/err" || fail "$3: standard error lacks \"$2\": $(cat "$work/err")"
}
names() { chmod 0711 "$dir"; (cd "$dir" && ls | tr '\n' ' '); chmod 0311 "$dir"; }
same() { # WHAT EXPECTED-NAMES
    local now
    now=$(names)
    [ "$now" = "$2" ] || fail "$1: the folder holds \"$now\", not \"$2\""
}
fresh() {
    chmod -R u+rwx "$work/d" "$work/state" 2>/dev/null
    rm -rf "$dir" "$work/state" "$work/home"
    mkdir -p "$dir" "$work/state" "$work/home"
    echo a >"$dir/a.txt"
    echo b >"$dir/b.txt"
    printf 'a.txt\nb.txt\n' >"$work/list"
    chown -R "$user:$group" "$dir" "$work/list" "$work/state" "$work/home"
    chmod 700 "$work/state" "$work/home"
}

fresh
chmod 0311 "$dir"
unreadable="Cannot read the folder (Permission denied): $dir"
refused="Cannot list the folder, so nothing was changed (Permission denied): $dir"
run --seq --dry-run "$dir"
expect 2 "$unreadable" "dry run"
run --order "$work/list" --seq --dry-run "$dir"
expect 2 "$unreadable" "dry run of an order list"
run --seq "$dir"
expect 2 "$unreadable" "batch"
run --order "$work/list" --seq "$dir"
expect 1 "$refused" "batch of an order list"
same "batch of an order list" "a.txt b.txt "

# Undo: a batch in the folder while it can be listed, then the folder closed.
fresh
run --seq "$dir"
expect 0 "" "batch in a folder that can be listed"
chmod 0311 "$dir"
run --undo "$dir"
expect 1 "$refused" "undo"
same "undo" "a000000.txt b000001.txt "
chmod 0711 "$dir"
run --undo "$dir"
expect 0 "" "undo once the folder can be listed"
same "undo once the folder can be listed" "a.txt b.txt "

# Recovery: a journal without its end is a batch cut off.
fresh
run --seq "$dir"
journal=$(ls "$work"/state/yotsubane/journal-*.log | head -n 1)
sed -i '/^E\t/d' "$journal"
chmod 0311 "$dir"
run --recover "$dir"
expect 1 "$refused" "recovery"
same "recovery" "a000000.txt b000001.txt "
[ -e "$journal" ] || fail "recovery: the journal went"
chmod 0711 "$dir"
run --recover "$dir"
expect 0 "" "recovery once the folder can be listed"
same "recovery once the folder can be listed" "a.txt b.txt "

[ "$failures" = 0 ] && echo "every case refused with the folder and the reason; nothing moved"
exit $((failures > 0))
