#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Pictures of the window's messages about a batch that met something, made
# for real under a virtual display: the overwrite question for a file that
# keeps its name, files left in the temporary folder (two folders made while
# the question waits take both names of one file), and the refusal of a new
# batch over one cut off (the program killed while its question waited).
# Needs xvfb, xauth, xdotool and imagemagick (installed when missing).
# Usage: scripts/screenshot-messages.sh [BUILD_DIR] [ja|en] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages xvfb xauth xdotool imagemagick
build=$(cd "${1:-$root/build}" && pwd)
language=${2:-ja}
out=${3:-$build/screens}
mkdir -p "$out"
out=$(cd "$out" && pwd)
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
folder="$sample/folder"
# A.TXT keeps its name; a1.txt wants it; c.txt changes case only, so it
# waits in the temporary folder while the question is asked.
fill() {
    rm -rf "$folder"
    mkdir -p "$folder"
    for name in A.TXT a1.txt c.txt; do echo "$name" >"$folder/$name"; done
}
mkdir -p "$sample/bin" "$sample/home"
cp "$build/app/yotsubane" "$sample/bin/yotsubane"
cat >"$sample/bin/yotsubane.ini" <<INI
[Settings]
Sequence=0
Replace=1
Replace_Before=1
Replace_After=
UpperLower=1
UpperLowerIndex=0
INI
fill
xvfb-run -a -s '-screen 0 1280x1024x24 -br' bash -c "
    set -u
    start() {
        HOME='$sample/home' YOTSUBANE_LANG=$language '$sample/bin/yotsubane' '$folder' &
        pid=\$!
        sleep 3
    }
    key() { xdotool key --clearmodifiers \"\$@\"; sleep 2; }
    shoot() { import -window root \"$out/\$1-$language.png\"; }
    focus() { xdotool windowfocus --sync \$(xdotool search --onlyvisible --name . | tail -n 1); }
    start
    focus
    key F5
    shoot keeps-name
    mkdir '$folder/C.TXT' '$folder/c.txt'
    key Escape
    shoot files-left
    kill -9 \$pid
    wait \$pid 2>/dev/null
    rm -rf '$folder'
    mkdir -p '$folder'
    for name in A.TXT a1.txt c.txt; do echo \$name >'$folder/'\$name; done
    start
    focus
    key F5
    kill -9 \$pid
    wait \$pid 2>/dev/null
    start
    key Escape
    focus
    key F5
    key Escape
    shoot unfinished
    kill -9 \$pid
"
for shot in keeps-name files-left unfinished; do
    convert "$out/$shot-$language.png" -trim +repage "$out/$shot-$language.png"
    echo "wrote $out/$shot-$language.png"
done
