#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/main-window.png (docs/main-window-en.png in English): the program
# at its first-start size on a folder of photos numbered after a base name,
# under a virtual display. Needs xvfb, xauth and imagemagick (installed when
# missing).
# Usage: scripts/screenshot.sh [BUILD_DIR] [ja|en]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages xvfb xauth imagemagick
build=$(cd "${1:-$root/build}" && pwd)
language=${2:-ja}
picture=docs/main-window.png
base=旅行_
if [ "$language" = en ]; then
    picture=docs/main-window-en.png
    base=trip_
fi
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
folder="$sample/写真 2024"
mkdir -p "$folder"
for name in IMG_0001.JPG IMG_0002.JPG IMG_0003.JPG IMG_0004.JPG DSC_1024.JPG \
    "夏休み 海.jpg" "家族旅行_京都.jpg" "花火大会.jpg"; do
    # Sparse files of photo sizes take no room.
    truncate -s $((1500000 + RANDOM * 100)) "$folder/$name"
done
truncate -s 1234567890 "$folder/運動会.MOV"
touch -d '2024-08-15 10:30:00' "$folder"/*
# A copy of the program with its own settings beside it: the options to show
# and no stored placement, so the window starts at its first-start size
# wherever the window system puts it.
mkdir "$sample/bin"
cp "$build/app/yotsubane" "$sample/bin/yotsubane"
cat >"$sample/bin/yotsubane.ini" <<EOF
[Settings]
Sequence=1
AppendSeq=0
BaseFileName=$base
NumberLength=3
StartNumber=1
EOF
shot="$sample/screen.png"
# The root stays black (-br), so that trimming it leaves the window alone.
xvfb-run -a -s '-screen 0 1280x1024x24 -br' bash -c "
    YOTSUBANE_LANG=$language '$sample/bin/yotsubane' '$folder' &
    pid=\$!
    sleep 3
    import -window root '$shot'
    kill \$pid
"
convert "$shot" -bordercolor black -border 1 -trim +repage "$root/$picture"
echo "wrote $picture"
