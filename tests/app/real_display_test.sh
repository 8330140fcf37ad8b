#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real X window under Xvfb, as a user starts it: the window
# opens on its folder within the screen, draws, F5 renames the folder, and
# SIGTERM (the session's end) closes it with its settings saved.
# Usage: real_display_test.sh PROGRAM. Exits 77 (skipped) without Xvfb.
set -euo pipefail
program=$1
for tool in xvfb-run xauth xdotool import identify; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/写真"
mkdir "$folder"
touch "$folder/a.jpg" "$folder/b.jpg"
# A copy with its own settings beside it: a prefix to add, nothing stored.
mkdir "$work/bin"
cp "$program" "$work/bin/yotsubane"
printf '[Settings]\nSequence=0\nPrefix=1\nPrefix_Value=p_\n' >"$work/bin/yotsubane.ini"

export XDG_RUNTIME_DIR="$work/run" folder work
# Under AddressSanitizer: libxkbcommon-x11, which the X11 plugin starts with,
# reads past a string that strict_string_checks refuses; not this program's.
[[ -n ${ASAN_OPTIONS:-} ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
    set -euo pipefail
    "$work/bin/yotsubane" "$folder" >"$work/log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    window=$(timeout 20 xdotool search --sync --name "^ヨツバネ - .*写真\$" | head -n 1) ||
        { echo "no window:"; cat "$work/log"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "window $WIDTH x $HEIGHT at $X,$Y"
    (( X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 800 )) || { echo "off the screen"; exit 1; }
    sleep 1
    import -window "$window" "$work/shot.png"
    colours=$(identify -format %k "$work/shot.png")
    echo "$colours colours drawn"
    (( colours > 16 )) || { echo "the window drew nothing"; exit 1; }
    xdotool windowfocus --sync "$window" key F5
    renamed() { [[ -e "$folder/p_a.jpg" && -e "$folder/p_b.jpg" ]]; }
    for _ in $(seq 100); do
        renamed && break
        sleep 0.1
    done
    renamed || { echo "F5 renamed nothing:"; ls "$folder"; cat "$work/log"; exit 1; }
    kill -TERM "$pid"
    status=0
    timeout 20 tail --pid="$pid" -f /dev/null || { echo "SIGTERM left the window open"; exit 1; }
    wait "$pid" || status=$?
    (( status == 0 )) || { echo "SIGTERM ended it with status $status:"; cat "$work/log"; exit 1; }
    grep -q "^LastOpenDir=" "$work/bin/yotsubane.ini" || { echo "SIGTERM saved no settings"; exit 1; }
'
echo "renamed: $(ls "$folder" | tr '\n' ' ')"
