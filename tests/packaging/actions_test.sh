#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# yotsubane-file-manager-actions in a scratch home laid out as the package
# installs it: its help, the merge into Thunar's uca.xml of any layout
# (checked by parsing the result), the Files script, --remove, and the
# actions' wrapper with and without the program.
# Usage: actions_test.sh SOURCE_DIR
set -euo pipefail
linux=$1/packaging/linux
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/usr/bin" "$scratch/usr/share/yotsubane" "$scratch/fake"
cp "$linux/yotsubane-file-manager-actions" "$scratch/usr/bin/"
cp "$linux/open-folder" "$scratch/usr/share/yotsubane/"
actions=$scratch/usr/bin/yotsubane-file-manager-actions
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A home of its own for each case; the data folder's space tests the quoting.
fresh() {
    home=$scratch/home$1
    export HOME=$home XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data dir"
    uca=$XDG_CONFIG_HOME/Thunar/uca.xml
    mkdir -p "$home"
}
run() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u YOTSUBANE_LANG LANG="${lang:-C.UTF-8}" "$actions" "$@"; }
script_en() { echo "$XDG_DATA_HOME/nautilus/scripts/Open in ヨツバネ"; }
script_ja() { echo "$XDG_DATA_HOME/nautilus/scripts/ヨツバネで開く"; }

# What uca.xml says, one action a line: "name|command" for ours, the
# unique-id of the others, then the comments; fails when it is not XML.
actions_of() {
    python3 - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1], ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))).getroot()
assert root.tag == "actions", root.tag
for item in root:
    if item.tag is ET.Comment:
        print("comment:" + item.text.strip())
    elif item.findtext("unique-id") == "io.github.yotsubane.Yotsubane":
        print(item.findtext("name") + "|" + item.findtext("command"))
    else:
        print(item.findtext("unique-id") + ":" + item.findtext("name"))
EOF
}

# Help, and an unknown option: nothing is written.
fresh help
out=$(run --help) || fail "--help fails"
[[ $out == "Usage: yotsubane-file-manager-actions"*--remove* ]] || fail "--help says: $out"
out=$(lang=ja_JP.UTF-8 run -h) || fail "-h fails"
[[ $out == "使い方: yotsubane-file-manager-actions"* ]] || fail "the Japanese -h says: $out"
status=0
run --install 2>"$scratch/err" || status=$?
[ $status -eq 2 ] && grep -q -- --install "$scratch/err" || fail "an unknown option gives $status: $(cat "$scratch/err")"
[ -z "$(find "$home" -mindepth 1)" ] || fail "--help or a bad option wrote: $(find "$home" -mindepth 1)"

# Thunar's files: none yet, one line, Thunar's own layout, and an empty one;
# each keeps its other action and comment, and a second run changes nothing.
other='<action><icon>utilities-terminal</icon><name>Open Terminal Here</name><unique-id>1234-1</unique-id><command>exo-open --working-directory %f --launch TerminalEmulator</command><description>Example</description><patterns>*</patterns><startup-notify/><directories/></action>'
layouts=(none oneline multiline empty)
for layout in "${layouts[@]}"; do
    fresh "$layout"
    mkdir -p "$(dirname "$uca")"
    want="Rename files with ヨツバネ|'$XDG_DATA_HOME/yotsubane/open-folder' %f"
    case $layout in
        none) rmdir "$(dirname "$uca")" ;;
        oneline) printf '<?xml version="1.0" encoding="UTF-8"?><actions><!-- mine -->%s</actions>' "$other" >"$uca" ;;
        multiline) cat >"$uca" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<!-- mine -->
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1234-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<patterns>*</patterns>
	<directories/>
</action>
</actions>
EOF
            ;;
        empty) : >"$uca" ;;
    esac
    run >/dev/null || fail "$layout: the install fails"
    got=$(actions_of "$uca" | tr '\n' '#') || fail "$layout: uca.xml is no XML after the merge: $(cat "$uca")"
    case $layout in
        oneline | multiline) expected="comment:mine#1234-1:Open Terminal Here#$want#" ;;
        *) expected="$want#" ;;
    esac
    [ "$got" = "$expected" ] || fail "$layout: uca.xml holds '$got', not '$expected'"
    [ -x "$(script_en)" ] || fail "$layout: no script for Files"
    before=$(cat "$uca")
    out=$(run) || fail "$layout: the second run fails"
    [ -z "$out" ] && [ "$before" = "$(cat "$uca")" ] || fail "$layout: the second run changes something: $out"
done

# The user's language: a Japanese run takes the place of the English action
# and script; a script of the user's own under that name stays.
fresh language
run >/dev/null
lang=ja_JP.UTF-8 run >/dev/null || fail "the Japanese install fails"
got=$(actions_of "$uca" | tr '\n' '#')
[ "$got" = "ヨツバネでリネーム|'$XDG_DATA_HOME/yotsubane/open-folder' %f#" ] || fail "in Japanese uca.xml holds '$got'"
[ -x "$(script_ja)" ] && [ ! -e "$(script_en)" ] || fail "the Files script is not renamed: $(ls "$XDG_DATA_HOME/nautilus/scripts")"
fresh own
mkdir -p "$XDG_DATA_HOME/nautilus/scripts"
echo 'my own' >"$(script_en)"
run >/dev/null
[ "$(cat "$(script_en)")" = 'my own' ] || fail "the user's own script was overwritten"

# A uca.xml kept elsewhere through a link, readable by its owner alone,
# stays so.
fresh link
mkdir -p "$(dirname "$uca")" "$home/dotfiles"
printf '<actions>%s</actions>' "$other" >"$home/dotfiles/uca.xml"
chmod 600 "$home/dotfiles/uca.xml"
ln -s "$home/dotfiles/uca.xml" "$uca"
run >/dev/null
[ -L "$uca" ] && [ "$(stat -c %a "$home/dotfiles/uca.xml")" = 600 ] || fail "the link or the permissions of uca.xml are lost"
[ "$(actions_of "$uca" | wc -l)" = 2 ] || fail "the linked uca.xml holds: $(cat "$home/dotfiles/uca.xml")"

# A uca.xml that is not XML is left as it is, with the reason; Files still
# gets its script.
fresh broken
mkdir -p "$(dirname "$uca")"
printf '<actions><action><name>half' >"$uca"
status=0
run >/dev/null 2>"$scratch/err" || status=$?
[ $status -eq 1 ] && grep -q uca.xml "$scratch/err" || fail "a broken uca.xml gives $status: $(cat "$scratch/err")"
[ "$(cat "$uca")" = '<actions><action><name>half' ] || fail "a broken uca.xml was changed: $(cat "$uca")"
[ -x "$(script_en)" ] || fail "no Files script beside a broken uca.xml"

# --remove takes away what was added and nothing else, and says when there
# is nothing left.
fresh remove
mkdir -p "$(dirname "$uca")" "$XDG_DATA_HOME/yotsubane"
printf '<actions>%s</actions>' "$other" >"$uca"
touch "$XDG_DATA_HOME/yotsubane/kept"
run >/dev/null
run --remove >/dev/null || fail "--remove fails"
got=$(actions_of "$uca" | tr '\n' '#') || fail "uca.xml is no XML after --remove: $(cat "$uca")"
[ "$got" = "1234-1:Open Terminal Here#" ] || fail "after --remove uca.xml holds '$got'"
[ ! -e "$(script_en)" ] && [ ! -e "$XDG_DATA_HOME/yotsubane/open-folder" ] || fail "--remove leaves the script or the wrapper"
[ -e "$XDG_DATA_HOME/yotsubane/kept" ] || fail "--remove took a file it had not added"
out=$(run --remove)
[ "$out" = "nothing to remove" ] || fail "a second --remove says: $out"

# The actions' command, as Thunar splits it, and the Files script: the
# program with the folder while it is there, a message and 127 once it is gone.
fresh wrapper
run >/dev/null
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/opened"\n' "$scratch" >"$scratch/fake/yotsubane"
chmod +x "$scratch/fake/yotsubane"
mkdir -p "$scratch/photos of mine"
command=$(actions_of "$uca" | cut -d'|' -f2)
readarray -t argv < <(python3 -c 'import shlex, sys; print("\n".join(shlex.split(sys.argv[1].replace("%f", shlex.quote(sys.argv[2])))))' "$command" "$scratch/photos of mine")
PATH=$scratch/fake:/usr/bin:/bin "${argv[@]}" || fail "Thunar's command fails"
[ "$(cat "$scratch/opened")" = "$scratch/photos of mine" ] || fail "Thunar's command opens '$(cat "$scratch/opened")'"
(cd "$home" && NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$scratch/photos of mine"$'\n' PATH=$scratch/fake:/usr/bin:/bin "$(script_en)") ||
    fail "the Files script fails"
[ "$(cat "$scratch/opened")" = "$scratch/photos of mine" ] || fail "the Files script opens '$(cat "$scratch/opened")'"
(cd "$scratch/photos of mine" && NAUTILUS_SCRIPT_SELECTED_FILE_PATHS= PATH=$scratch/fake:/usr/bin:/bin "$(script_en)")
[ "$(cat "$scratch/opened")" = "$scratch/photos of mine" ] || fail "the Files script without a selection opens '$(cat "$scratch/opened")'"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH=/usr/bin:/bin LANG=C "${argv[@]}" 2>"$scratch/err" || status=$?
[ $status -eq 127 ] && grep -q "is not installed" "$scratch/err" || fail "without the program the action gives $status: $(cat "$scratch/err")"

[ $failed -eq 0 ] && echo "file-manager actions ok"
exit $failed
