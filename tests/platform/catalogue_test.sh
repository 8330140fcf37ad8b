#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The English catalogue is complete: every text marked in the sources is in
# po/en.po, translated and not fuzzy. Usage: catalogue_test.sh ROOT
set -euo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$root"
mapfile -t sources < <(find cli engine listing settings platform -maxdepth 1 -name '*.cpp' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=Text --keyword=TextN:1,1 -o "$scratch/now.pot" "${sources[@]}"
# Every text of the sources has an entry.
msgcmp po/en.po "$scratch/now.pot"
# The committed template holds the same texts as the sources, both ways.
msgcmp --use-untranslated po/yotsubane.pot "$scratch/now.pot"
msgcmp --use-untranslated "$scratch/now.pot" po/yotsubane.pot
stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null po/en.po 2>&1)
[[ $stats =~ ^[0-9]+\ translated\ messages\.$ ]] || { echo "en.po: $stats"; exit 1; }
echo "$stats"
