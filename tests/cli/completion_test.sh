#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completions of yotsubane-cli: each loads in its shell, knows
# every option that --help tells, and offers the fixed values, presets and
# folders; bash's readline inserts a preset with a space as one word.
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

# The arguments that bash's readline leaves on the line after a TAB at its
# end, as a command would get them: shows how the completion was quoted.
typed() {
    python3 - "$file" "$cli" "$1" <<'EOF'
import os, pty, re, select, sys, time
script, cli, line = sys.argv[1:]
pid, fd = pty.fork()
if pid == 0:
    os.environ.update(PATH=os.path.dirname(cli) + ":" + os.environ["PATH"], LC_ALL="C.UTF-8",
                      INPUTRC="/dev/null", TERM="dumb", PS1="")
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
def send(text):
    os.write(fd, text.encode())
    time.sleep(0.3)
send(f"bind 'set enable-bracketed-paste off'; source '{script}'\n")
send(line + "\t")
# To the start of the line, show each argument, and mark the end.
send("\x01printf '<%s>\\n' \n")
send('echo "END""MARK"; exit\n')
output, deadline = b"", time.time() + 10
while b"ENDMARK\r\n" not in output and time.time() < deadline:
    if select.select([fd], [], [], 0.5)[0]:
        try:
            output += os.read(fd, 4096)
        except OSError:
            break
if os.waitpid(pid, os.WNOHANG) == (0, 0):
    os.kill(pid, 9)  # still waiting, as for a quote left open
    os.waitpid(pid, 0)
for found in re.findall(r"^<(.*)>\r?$", output.decode(errors="replace"), re.M):
    print(found)
EOF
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
        expect '写真\ 1|' --preset ''
        expect 'other|sub dir|' --seq ''
        expect '' --replace ''
        expect '' --replace a ''
        expect '--dry-run|' --dry
        expect 'other|sub dir|' -- ''
        # What is inserted: the preset's space quoted, inside or outside quotes.
        for line in "yotsubane-cli --preset 写" "yotsubane-cli --preset '写" "yotsubane-cli --preset 写真\\ "; do
            got=$(typed "$line" | tr '\n' '|')
            [ "$got" = "yotsubane-cli|--preset|写真 1|" ] || fail "'$line' and TAB give '$got'"
        done
        got=$(typed "yotsubane-cli --seq su" | tr '\n' '|')
        [ "$got" = "yotsubane-cli|--seq|sub dir/|" ] || fail "a folder with a space gives '$got'" ;;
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
        expect '--dry-run|' --dry
        # The values of two-value options are text, never folders.
        expect '' --replace ''
        expect '' --replace a ''
        expect '' --regex x ''
        expect 'other/|sub dir/|' --replace a b '' ;;
esac
[ $failed -eq 0 ] && echo "$shell completion ok"
exit $failed
