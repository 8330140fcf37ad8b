#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates po/yotsubane.pot from the texts marked by Text() and TextN() (a
# count's text, one form in Japanese) and merges it into po/en.po. Run from
# the repository's root.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$(git ls-files 'cli/*.cpp' 'engine/*.cpp' 'listing/*.cpp' 'settings/*.cpp' 'platform/*.cpp' | sort)
# shellcheck disable=SC2086
xgettext --language=C++ --from-code=UTF-8 --keyword=Text --keyword=TextN:1,1 --add-location=file --sort-by-file \
    --package-name=yotsubane --no-wrap -o po/yotsubane.pot $sources
msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching po/en.po po/yotsubane.pot
