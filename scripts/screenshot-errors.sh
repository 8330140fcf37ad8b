#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/error-list.png (docs/error-list-en.png in English): the error
# list after a batch on a card that really is read-only, under a virtual
# display. As root the card is a tmpfs mounted read-only; otherwise a folder
# without write permission (the reason then reads "permission denied").
# Needs xvfb, xauth, xdotool and imagemagick (installed when missing).
# Usage: scripts/screenshot-errors.sh [BUILD_DIR] [ja|en]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages xvfb xauth xdotool imagemagick
build=$(cd "${1:-$root/build}" && pwd)
language=${2:-ja}
picture=docs/error-list.png
base=旅行_
if [ "$language" = en ]; then
    picture=docs/error-list-en.png
    base=trip_
fi
sample=$(mktemp -d)
card="$sample/SD_CARD"
mkdir -p "$card"
mounted=false
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m yotsubane-card "$card" 2>/dev/null; then
    mounted=true
fi
cleanup() {
    if $mounted; then umount "$card"; fi
    chmod -R u+w "$sample" 2>/dev/null || true
    rm -rf "$sample"
}
trap cleanup EXIT
for name in IMG_0001.JPG IMG_0002.JPG IMG_0003.JPG DSC_1024.JPG; do
    truncate -s 1500000 "$card/$name"
done
touch -d '2024-08-15 10:30:00' "$card"/*
if $mounted; then mount -o remount,ro "$card"; else chmod a-w "$card"; fi
# A copy of the program with its settings beside it, and a home of its own
# for the journal.
mkdir -p "$sample/bin" "$sample/home"
cp "$build/app/yotsubane" "$sample/bin/yotsubane"
cat >"$sample/bin/yotsubane.ini" <<INI
[Settings]
Sequence=1
AppendSeq=0
BaseFileName=$base
NumberLength=3
StartNumber=1
INI
shot="$sample/screen.png"
xvfb-run -a -s '-screen 0 1280x1024x24 -br' bash -c "
    HOME='$sample/home' YOTSUBANE_LANG=$language '$sample/bin/yotsubane' '$card' &
    pid=\$!
    sleep 3
    xdotool windowfocus --sync \$(xdotool search --onlyvisible --name . | tail -n 1)
    xdotool key --clearmodifiers F5
    sleep 3
    import -window root '$shot'
    kill \$pid
"
# The list and the box over it.
convert "$shot" -crop 680x340+0+60 +repage "$root/$picture"
echo "wrote $picture"
