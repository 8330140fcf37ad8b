# SPDX-License-Identifier: MIT
# bash completion for yotsubane-cli

_yotsubane_cli_options='--mask --filter-regex --sort --desc --all --recursive --depth --folders --only-folders --order --seq --base --digits --start --auto-digits
    --step --number-first --number-per-folder --prefix --suffix --replace --regex --first --upper --lower --title --sentence
    --title-small-words --unicode-case --normalize --width --width-kinds --kana --ascii --romaji --convert-ext --ext --date-name --date-source --name-from --time --shift-hours --shift-minutes
    --pairs --strict --edit --save-pairs
    --time-from-taken --attr --settings --preset --save-preset --list-presets --dry-run --null --json
    --yes --overwrite --on-conflict --no-trash --no-undo --in-flight --quiet --verbose --color --undo --redo --undo-to
    --history --recover --version --help
    -a -r -n -y -q -v -0 -V -h'

# The fixed values of an option; nothing for an option of a free value.
_yotsubane_cli_choices() {
    case $1 in
        --sort) echo 'name ext size time attr natural taken' ;;
        --overwrite) echo 'ask yes no' ;;
        --on-conflict) echo 'number ask' ;;
        --color) echo 'auto always never' ;;
        --width) echo 'full half' ;;
        --kana) echo 'hiragana katakana' ;;
        --normalize) echo 'nfc nfd' ;;
        --date-source) echo 'taken modified' ;;
    esac
}

# The word being completed as the shell will read it: without its opening
# quote, or without its backslashes.
_yotsubane_cli_dequote() {
    local word=$1 out= i
    case $word in
        \'* | \"*)
            out=${word:1}
            printf '%s\n' "${out%"${word:0:1}"}"
            return ;;
    esac
    for ((i = 0; i < ${#word}; i++)); do
        [[ ${word:i:1} == \\ ]] && ((++i))
        out+=${word:i:1}
    done
    printf '%s\n' "$out"
}

# A name as it is to be inserted outside quotes: the shell's special
# characters behind a backslash, so that "写真 1" stays one word.
_yotsubane_cli_quote() {
    local word=$1 out= i c
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:i:1}
        case $c in
            [][\ \'\"\\$\`!\&\;\|\(\)\<\>*?#~{}] | $'\t') out+=\\$c ;;
            *) out+=$c ;;
        esac
    done
    printf '%s\n' "$out"
}

_yotsubane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--sort=na" comes as "--sort", "=", "na" where "=" breaks words.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi
    COMPREPLY=()
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
        fi
    done
    # The first value of --replace and --regex, and the second.
    if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --replace || ${COMP_WORDS[COMP_CWORD - 2]} == --regex ]]; then
        return
    fi
    case $prev in
        --sort | --overwrite | --on-conflict | --color | --width | --kana | --normalize | --date-source)
            mapfile -t COMPREPLY < <(compgen -W "$(_yotsubane_cli_choices "$prev")" -- "$cur")
            return ;;
        --preset)
            # Inside an opened quote readline inserts the name as it is.
            local name typed
            typed=$(_yotsubane_cli_dequote "$cur")
            while IFS= read -r name; do
                [[ $name == "$typed"* ]] || continue
                if [[ $cur == [\'\"]* ]]; then
                    COMPREPLY+=("$name")
                else
                    COMPREPLY+=("$(_yotsubane_cli_quote "$name")")
                fi
            done < <("${COMP_WORDS[0]}" --list-presets 2>/dev/null)
            return ;;
        --order | --settings | --pairs | --save-pairs)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --mask | --base | --digits | --start | --step | --prefix | --suffix | --replace | --regex | --ext | \
            --date-name | --name-from | --time | --shift-hours | --shift-minutes | --attr | --save-preset | --in-flight)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$_yotsubane_cli_options" -- "$cur")
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    fi
}

complete -F _yotsubane_cli yotsubane-cli
