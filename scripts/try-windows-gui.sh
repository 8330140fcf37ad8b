#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the Windows window as a person would: unpacks the zip that
# scripts/build-windows-gui.sh made, starts yotsubane.exe under wine on a
# virtual display on a new folder, presses F5 and checks the folder's names.
# Leaves the screenshot after the rename in docs/windows-window.png.
# Usage: scripts/try-windows-gui.sh [BUILD_DIR]   (default build-win-gui/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

# The part that runs on the virtual display: try_window WORK FOLDER PROGRAM
try_window() {
    local work=$1 folder=$2 program=$3
    local wid="" title="" tries
    # Qt's own window, not wine's helpers; its title names the folder once
    # the folder is listed.
    # Wine's own desktop draws the title bar and frame as Windows would; the
    # virtual display has no window manager to do it.
    wine explorer /desktop=yotsubane,1280x1024 "$program" "$(winepath -w "$folder")" \
        >"$work/wine.log" 2>&1 &
    for tries in $(seq 120); do
        wid=$(xdotool search --name '^ヨツバネ - ' 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && break
        sleep 1
    done
    if [ -z "$wid" ]; then
        import -window root "$work/screen.png"
        echo "no window titled 'ヨツバネ - <folder>' came up (wine's log: $work/wine.log)" >&2
        return 1
    fi
    title=$(xdotool getwindowname "$wid")
    echo "window: $title"
    sleep 2  # the list and the preview paint
    import -window "$wid" "$work/before.png"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key F5
    for tries in $(seq 60); do
        [ "$(cd "$folder" && ls | sort)" = "$(cat "$work/expected")" ] && break
        sleep 1
    done
    sleep 2  # the list shows the new names
    import -window "$wid" "$work/screen.png"
}

if [ "${1:-}" = --on-display ]; then
    shift
    try_window "$@"
    exit
fi

source "$here/deps.sh"
ensure_packages wine wine64 fonts-wine xvfb xauth xdotool imagemagick unzip fonts-ipafont-gothic
build=$(cd "${1:-$root/build-win-gui}" && pwd)
zip=$(ls "$build"/yotsubane-*-windows-x86_64.zip 2>/dev/null | head -n1 || true)
[ -n "$zip" ] || { echo "no zip in $build: run scripts/build-windows-gui.sh" >&2; exit 1; }

export WINEPREFIX="$build/.wine-gui" WINEDEBUG=-all XDG_RUNTIME_DIR="/tmp/xdg-$(id -u)"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# The package as a user unpacks it, with settings beside the program: a
# prefix to give every name.
unzip -q "$zip" -d "$work"
program=$(find "$work" -name yotsubane.exe | head -n1)
printf '[Settings]\r\nSequence=0\r\nPrefix=1\r\nPrefix_Value=済_\r\n' >"$(dirname "$program")/yotsubane.ini"

folder="$work/写真 2024"
mkdir -p "$folder"
names=(IMG_0001.JPG IMG_0002.JPG "夏休み 海.jpg" "花火大会.jpg" memo.txt)
for name in "${names[@]}"; do
    echo "$name" >"$folder/$name"
    echo "済_$name"
done | sort >"$work/expected"

if [ ! -f "$WINEPREFIX/.fonts-set" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    # Marlett draws the title bar's buttons; Debian's wine does not put its
    # own fonts into a new prefix. Its Tahoma stays out: it has no Japanese,
    # and without it wine finds a font for the title that has.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    # Windows' Japanese UI fonts are not there either: wine takes the IPA font
    # for them. The registry file is UTF-16, as names in the ANSI code page
    # would lose their Japanese letters.
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for family in "MS UI Gothic" "Yu Gothic UI" "Meiryo" "Meiryo UI" "MS Gothic" \
            "MS PGothic" "ＭＳ Ｐゴシック" "ＭＳ ゴシック"; do
            printf '"%s"="IPAPGothic"\r\n' "$family"
        done
    } | iconv -f UTF-8 -t UTF-16 >"$work/fonts.reg"
    wine regedit /S "$(winepath -w "$work/fonts.reg")" >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.fonts-set"
fi

status=0
xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" --on-display "$work" "$folder" "$program" || status=$?
for shot in screen before; do
    [ -f "$work/$shot.png" ] && cp "$work/$shot.png" "$build/windows-window-$shot.png"
done
[ -f "$work/screen.png" ] && cp "$work/screen.png" "$root/docs/windows-window.png"
[ "$status" -eq 0 ] || exit "$status"
if [ "$(cd "$folder" && ls | sort)" != "$(cat "$work/expected")" ]; then
    echo "F5 did not rename the folder as expected; it holds:" >&2
    ls "$folder" >&2
    exit 1
fi
echo "renamed under wine: $(tr '\n' ' ' <"$work/expected")"
echo "wrote docs/windows-window.png"
