#!/usr/bin/env bash
# Makes docs/main-window.png: the program on a folder of Japanese and ASCII
# names, under a virtual display. Needs xvfb, xauth and imagemagick (installed
# when missing). Usage: scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/deps.sh"
ensure_packages xvfb xauth imagemagick
build=$(cd "${1:-$root/build}" && pwd)
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
folder="$sample/写真 2024"
mkdir -p "$folder"
for name in "IMG_0001.JPG" "IMG_0002.JPG" "夏休み 海.jpg" "家族旅行_京都.jpg" "scan-001.pdf" \
    "見積書（最終版）.xlsx" "README.txt" "とても長いファイル名の例_これは省略されて表示されます.png"; do
    head -c $((RANDOM % 40000)) /dev/urandom >"$folder/$name"
done
touch -d '2024-08-15 10:30:00' "$folder"/*
xvfb-run -a -s '-screen 0 800x640x24' bash -c "
    '$build/app/yotsubane' '$folder' &
    pid=\$!
    sleep 3
    import -window root -crop 733x590+0+0 '$root/docs/main-window.png'
    kill \$pid
"
echo "wrote docs/main-window.png"
