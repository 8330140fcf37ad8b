#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completions of yotsubane-cli: each loads in its shell, knows
# every option that --help tells, and offers the fixed values, presets and
# folders.
# Usage: completion_test.sh bash|zsh|fish CLI SOURCE_DIR
set -euo pipefail
shell=$1
cli=$2
completions=$3/packaging/completions
command -v "$shell" >/dev/null || { echo "SKIP: $shell is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config
failed=0
fail() { echo "FAIL: $*"; failed=1; }

case $shell in
    bash) file=$completions/yotsubane-cli.bash ;;
    zsh) file=$completions/_yotsubane-cli ;;
    fish) file=$completions/yotsubane-cli.fish ;;
esac

# Every option of the help, in the file.
# The option column of each line that starts with one, up to two blanks.
options=$("$cli" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | grep -oE -- '--?[a-zA-Z0-9][a-z-]*')
for option in $(sort -u <<<"$options"); do
    long=${option#--}
    case $shell in
        fish) if [[ $option == --* ]]; then pattern="-l $long( |\$)"; else pattern="-s ${option#-} "; fi ;;
        *) pattern="(^|[ '{,()])$option([ =,'}[]|\$)" ;;
    esac
    grep -qE -- "$pattern" "$file" || fail "$option is not completed"
done

"$cli" --save-preset '写真 1' --seq >/dev/null
mkdir -p "$scratch/work/sub dir" "$scratch/work/other"
touch "$scratch/work/file"
cd "$scratch/work"

# The words offered for the command line, its last word being completed.
offered() {
    case $shell in
        bash)
            bash -c 'source "$1"; shift
                     COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
                     _yotsubane_cli; ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' _ "$file" "$cli" "$@" | sort ;;
        fish)
            # Quoted as fish reads them, the word being completed last and as it is.
            local line
            printf -v line '%q ' yotsubane-cli "${@:1:$#-1}"
            line+=${!#}
            PATH=$(dirname "$cli"):$PATH fish --no-config -c "source '$file'; complete -C '$line'" |
                cut -f1 | sort ;;
    esac
}

expect() {
    local want=$1
    shift
    local got
    got=$(offered "$@" | tr '\n' '|')
    [ "$got" = "$want" ] || fail "'$*' offers '$got', not '$want'"
}

case $shell in
    bash)
        bash -c 'source "$1"; complete -p yotsubane-cli' _ "$file" >/dev/null || fail "not registered"
        expect 'name|natural|' --sort na
        expect 'name|natural|' --sort = na
        expect 'name|natural|' --sort=na
        expect 'ask|' --overwrite a
        expect 'hiragana|katakana|' --kana ''
        expect 'taken|' --date-source t
        expect '写真 1|' --preset ''
        expect 'other|sub dir|' --seq ''
        expect '' --replace ''
        expect '' --replace a ''
        expect '--dry-run|' --dry
        expect 'other|sub dir|' -- '' ;;
    zsh)
        zsh -n "$file" || fail "does not parse"
        zsh -fc 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2/zcompdump"
                 [[ $_comps[yotsubane-cli] == _yotsubane-cli ]]' _ "$completions" "$scratch" ||
            fail "not registered by compinit" ;;
    fish)
        fish --no-config -n "$file" || fail "does not parse"
        expect '--sort=name|--sort=natural|' --sort=na
        expect 'name|natural|' --sort na
        expect 'full|half|' --width ''
        expect '写真 1|' --preset ''
        expect '--dry-run|' --dry ;;
esac
[ $failed -eq 0 ] && echo "$shell completion ok"
exit $failed
