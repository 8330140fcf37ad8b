#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of this build, made and unpacked into a scratch root:
# every file in its place, the programs start from there, the desktop entry
# and the metainfo pass their validators, the manuals in both languages
# format without a warning, and lintian finds the programs hardened.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR [GUI: 1 when the window is built]
set -euo pipefail
build=$1
source=$2
gui=${3:-1}
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man lintian; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
id=io.github.yotsubane.Yotsubane
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

desktop-file-validate "$source/packaging/linux/$id.desktop"
appstreamcli validate --no-net "$source/packaging/linux/$id.metainfo.xml"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'yotsubane_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "no package made"; cat "$scratch/cpack.log"; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"

expected=(usr/bin/yotsubane-cli usr/share/doc/yotsubane/copyright usr/share/doc/yotsubane/changelog.gz
    usr/share/bash-completion/completions/yotsubane-cli usr/share/zsh/vendor-completions/_yotsubane-cli
    usr/share/fish/vendor_completions.d/yotsubane-cli.fish)
man=(usr/share/man/man1 usr/share/man/ja/man1)
# The build makes the command line's man page only where help2man is.
command -v help2man >/dev/null && expected+=("${man[@]/%//yotsubane-cli.1.gz}")
[ "$gui" = 1 ] && expected+=(usr/bin/yotsubane usr/bin/yotsubane-file-manager-actions
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/256x256/apps/$id.png
    usr/share/kio/servicemenus/$id.desktop usr/share/yotsubane/open-folder
    "${man[@]/%//yotsubane.1.gz}" "${man[@]/%//yotsubane-file-manager-actions.1.gz}")
missing=0
for file in "${expected[@]}"; do
    [ -e "$scratch/root/$file" ] || { echo "missing from the package: $file"; missing=1; }
done
# Nothing of the build: no marker of a portable folder, no tests.
if find "$scratch/root" -name 'yotsubane.portable' -o -name '*_tests' | grep -q .; then
    echo "the package holds files of the build"; missing=1
fi
[ $missing -eq 0 ]

depends=$(dpkg-deb -f "$deb" Depends)
libs=(libicu libpcre2-8)
# python3 for the file-manager actions' merge of Thunar's uca.xml.
[ "$gui" = 1 ] && libs+=(libqt6widgets6 python3)
for lib in "${libs[@]}"; do
    [[ $depends == *$lib* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-translations-l10n* ]] || { echo "Recommends lacks Qt's catalogues: $recommends"; exit 1; }

# Every manual as man shows it: no warning of troff in 80 columns, shown
# in narrow and wide terminals too (groff 1.22 can loop for ever on a
# Japanese line), no comment shown as text, and each in its language.
for page in $(find "$scratch/root/usr/share/man" -name '*.gz' | sort); do
    name=${page#"$scratch/root/"}
    for width in 40 60 120 200; do
        LC_ALL=C.UTF-8 MANWIDTH=$width timeout 20 man -E UTF-8 -l "$page" >/dev/null 2>&1 ||
            { echo "$name cannot be shown in $width columns"; missing=1; }
    done
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 20 man --warnings -E UTF-8 -l "$page" 2>&1 >"$scratch/page.txt") ||
        warnings+=" (man fails)"
    [ -z "$warnings" ] || { echo "$name: $warnings"; missing=1; }
    if grep -q SPDX "$scratch/page.txt"; then echo "$name shows a comment as text"; missing=1; fi
    case $name in
        */ja/*) heading=説明 ;;
        *) heading=DESCRIPTION ;;
    esac
    grep -q "^$heading" "$scratch/page.txt" || { echo "$name is not formatted, or not in its language"; missing=1; }
done
# The command line's manual in each language is its help in that language:
# the start of the first option's description, as man shows it.
if command -v help2man >/dev/null; then
    for lang in en ja; do
        page=$scratch/root/usr/share/man/man1/yotsubane-cli.1.gz
        [ $lang = ja ] && page=$scratch/root/usr/share/man/ja/man1/yotsubane-cli.1.gz
        export LC_ALL=C.UTF-8
        first=$(YOTSUBANE_LANG=$lang "$scratch/root/usr/bin/yotsubane-cli" --help | grep -m 1 -E '^ +-' |
            sed -E 's/^ +[^ ]+( [A-Z]+)*  +//')
        shown=$(MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | tr -s ' \n' '  ')
        unset LC_ALL
        [[ $shown == *"${first:0:8}"* ]] || { echo "yotsubane-cli(1) in $lang lacks the help's '${first:0:8}'"; missing=1; }
    done
fi
[ $missing -eq 0 ]

# Hardened as Debian builds its packages: lintian's hardening tags name a
# program without checked libc calls, relocations made read-only or bound
# at start, or position independence.
lintian --pedantic -I --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 || true
if grep -E 'hardening-' "$scratch/lintian.txt"; then exit 1; fi
# The stack protector, which lintian does not look for.
for program in "$scratch"/root/usr/bin/yotsubane*; do
    [[ $(file -b "$program") == ELF* ]] || continue
    [[ $(nm -D --undefined-only "$program") == *__stack_chk_fail* ]] ||
        { echo "$(basename "$program") has no stack protector"; exit 1; }
done

version=$("$scratch/root/usr/bin/yotsubane-cli" --version)
[[ $version == "yotsubane-cli "* ]] || { echo "the installed command line says: $version"; exit 1; }
"$scratch/root/usr/bin/yotsubane-cli" --help >/dev/null
# English from the catalogue beside the installed program.
usage=$(YOTSUBANE_LANG=en "$scratch/root/usr/bin/yotsubane-cli" --help | head -n 1)
[[ $usage == "Usage: yotsubane-cli "* ]] || { echo "the installed command line's English help says: $usage"; exit 1; }
echo "package ok: $(basename "$deb")"
