#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line's manuals as man shows them: the Japanese one with no
# space where its help had none (help2man joins wrapped lines with one), no
# English word hyphenated, both telling of YOTSUBANE_LANG and keeping the
# help's lists of values on lines of their own.
# Usage: man_page_test.sh BUILD_DIR
set -euo pipefail
pages=$1/packaging/man
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }
[ -f "$pages/ja/yotsubane-cli.1" ] || { echo "SKIP: no man page made (help2man is missing)"; exit 77; }
status=0
for lang in en ja; do
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$pages/$lang/yotsubane-cli.1" 2>/dev/null)
    grep -q YOTSUBANE_LANG <<<"$shown" || { echo "$lang: YOTSUBANE_LANG is not told"; status=1; }
    list="exists, duplicate, invalid, case, missing"
    [ $lang = ja ] && list="exists、duplicate、invalid、case、missing"
    grep -qx " *$list" <<<"$shown" || { echo "$lang: the list of --dry-run runs into its text"; status=1; }
done
# In 40 and 80 columns as well as in one line a paragraph: a space between two
# Japanese characters, after an opening mark or before a closing one, and
# a Latin word broken by a hyphen at a line end.
for width in 40 80 1000; do
    LC_ALL=C.UTF-8 MANWIDTH=$width man -E UTF-8 -l "$pages/ja/yotsubane-cli.1" 2>/dev/null |
        perl -CSD -Mutf8 -ne '
            my $j = qr/[\p{Han}\p{Hiragana}\p{Katakana}ー、。（「」）]/;
            if (/$j (?=$j)|[（「] | [、。）」]/ || /[a-z]‐?-\s*$/) { print "'"$width"': $_"; $bad = 1 }
            END { exit($bad ? 1 : 0) }' || status=1
done
exit $status
