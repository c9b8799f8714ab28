#!/usr/bin/env bash
# The bash completion of vellumo-cli: in step with the command line (each
# subcommand its --help lists, each one's options and which of them take a
# value, the words of --motion, --format and --timing), and what it offers
# for lines typed in a folder of sample files.
# Usage: completion_test.sh CLI SCRIPT
set -u
cli=$1 script=$2
export ASAN_OPTIONS=detect_leaks=0 LC_ALL=C
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$script"
# Outside a completion there is nothing for compopt to set: what it was
# asked is kept instead.
compopt() { asked+=" $*"; }

# Completes a line as typed after "vellumo-cli " (a trailing blank starts a
# new word; the shell's own word breaks are written as words, so "--out=x"
# is "--out = x"): the offers sorted in $got, what was asked of compopt in
# $asked.
complete_line() {
    read -ra COMP_WORDS <<<"vellumo-cli $1"
    [[ -z $1 || $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="vellumo-cli $1"
    COMP_POINT=${#COMP_LINE}
    asked=
    _vellumo_cli vellumo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    sorted "${COMPREPLY[@]}"
    got=$sorted
}

# The words given, sorted, in $sorted (without a process for each line).
sorted() {
    local -a all=("$@")
    local i j word
    for ((i = 1; i < ${#all[@]}; i++)); do
        word=${all[i]}
        for ((j = i - 1; j >= 0; j--)); do
            [[ ${all[j]} > $word ]] || break
            all[j + 1]=${all[j]}
        done
        all[j + 1]=$word
    done
    sorted="${all[*]}"
}

# --- In step with the command line ---
top=$("$cli" --help) || fail "vellumo-cli --help failed"
subs=$(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p' <<<"$top")
[ -n "$subs" ] || fail "vellumo-cli --help lists no subcommands"
for sub in $subs; do
    [[ " $_vellumo_cli_subcommands " == *" $sub "* ]] || fail "no completion for $sub"
    help=$("$cli" "$sub" --help) || fail "vellumo-cli $sub --help failed"
    # "  -n,--frames INT 10-99=10  ...": the option's names, then the kind
    # of its value in capitals when it takes one.
    listed=() words=()
    while IFS= read -r line; do
        [[ $line =~ ^\ \ (-[^\ ]+)(\ ([^\ ]+))? ]] || continue
        names=${BASH_REMATCH[1]} after=${BASH_REMATCH[3]}
        takes=flag
        [[ $after =~ ^[A-Z]+($|[:=]) ]] && takes=value
        for name in ${names//,/ }; do
            listed+=("$name $takes")
            [[ $after =~ \{([^}]*)\} ]] && words+=("$name ${BASH_REMATCH[1]//,/ }")
        done
    done <<<"$help"
    known=()
    for entry in $(_vellumo_cli_options "$sub"); do
        [[ $entry == *:* ]] && known+=("${entry%%:*} value") || known+=("$entry flag")
    done
    want=$(printf '%s\n' "${listed[@]}" | sort)
    have=$(printf '%s\n' "${known[@]}" | sort)
    [ "$want" = "$have" ] ||
        fail "$sub: the completion's options differ from its --help's:
$(diff <(echo "$want") <(echo "$have"))"
    # A choice the help lists is offered, word for word.
    for entry in "${words[@]}"; do
        option=${entry%% *}
        complete_line "$sub $option "
        read -ra choices <<<"${entry#* }"
        sorted "${choices[@]}"
        [ "$got" = "$sorted" ] || fail "$sub $option offers \"$got\", the help \"${entry#* }\""
    done
done

# The timings are those the command line names when it refuses one.
refusal=$("$cli" frames --timing nothing a.dat b.dat 2>&1)
named=()
rest=${refusal#*is no timing: }
IFS=$'\n' read -d '' -ra forms < <(sed 's/, or /\n/; s/, /\n/g' <<<"$rest")
for form in "${forms[@]}"; do
    [[ $form =~ ^([a-z-]+\(?) ]] && named+=("${BASH_REMATCH[1]}")
done
[ ${#named[@]} -ge 7 ] || fail "no timings read from \"$refusal\""
sorted "${named[@]}"
named=$sorted
sorted $(_vellumo_cli_words timing)
[ "$named" = "$sorted" ] || fail "the completion's timings are not $named"

# --- What a few typed lines are offered ---
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir keys
touch a.dat B.DAT walk.sheet drawing.svg run.gif frame.png frame.bmp notes.txt keys/c.dat
while IFS='|' read -r line want nospace; do
    [ -z "$line" ] && continue
    line=${line%"${line##*[! ]}"} want=${want# } want=${want% }
    line=${line//_/ } # "_" stands for a trailing blank
    complete_line "$line"
    [ "$got" = "$want" ] || fail "\"vellumo-cli $line\" offers \"$got\", not \"$want\""
    if [ "$nospace" = " nospace" ]; then
        [[ $asked == *nospace* ]] || fail "\"vellumo-cli $line\": a space would follow"
    else
        [[ $asked != *nospace* ]] || fail "\"vellumo-cli $line\": no space would follow"
    fi
done <<'EOF'
_                           | check frames import match sheet step
fr                          | frames
--                          | --help --version
bogus_                      |
frames --ti                 | --timing
frames --t                  | --timing --turns
match --                    | --help --in-place --out-begin --out-end --quiet --version
frames --timing ease-       | ease-in ease-in-out ease-out
frames --timing cu          | 'cubic-bezier( | nospace
frames --timing 'st         | 'steps( | nospace
frames --timing = ease-in-  | ease-in-out
frames --timing=s           | --timing='spacing( --timing='steps( | nospace
step --motion r             | rigid
sheet --format_             | bmp png svg
frames_                     | B.DAT a.dat keys
frames a.dat_               | B.DAT a.dat keys
frames keys/                | keys/c.dat
frames --smooth_            | B.DAT a.dat keys
frames --fps_               |
frames --out_               | keys
frames --gif_               | keys run.gif
frames --out k --_          | B.DAT a.dat keys
frames -- --                |
step --frame_               | drawing.svg frame.bmp frame.png keys
step --bmp_                 | frame.bmp keys
step --out_                 | B.DAT a.dat keys
sheet_                      | keys walk.sheet
import_                     | drawing.svg keys
import --out_               | B.DAT a.dat keys
EOF

[ $failures -eq 0 ] && echo "the completion follows the command line"
exit $((failures > 0))
