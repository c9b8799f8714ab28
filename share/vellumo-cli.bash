# bash completion for vellumo-cli: its subcommands, each one's options, the
# words --timing, --motion and --format take, and the files each operand and
# option names, by their endings. Installed as "vellumo-cli" in the folder
# bash-completion loads completions from; needs nothing but bash.

_vellumo_cli_subcommands="frames step check match sheet import"

# The options of subcommand $1, one a word. NAME:KIND takes a value of that
# kind: int or text (nothing to offer), dir (a folder), a file (dat, gif,
# svg, bmp, frame: a frame file), or a word of timing, motion or format.
_vellumo_cli_options() {
    local common="-h --help --version"
    local quiet="-q --quiet"
    local frame="--line-width:int --width:int --timing:timing --motion:motion --turns:int"
    local look="--format:format --scale:int --smooth"
    case $1 in
        frames)
            echo "$common $quiet -n:int --frames:int --export:int --out:dir $frame $look" \
                "--gif:gif --fps:int"
            ;;
        step) echo "$common $quiet --at:text --out:dat --frame:frame --bmp:bmp $frame $look" ;;
        check) echo "$common" ;;
        match) echo "$common $quiet --out-begin:dat --out-end:dat --in-place" ;;
        sheet)
            echo "$common $quiet --out:dir --gif:gif --fps:int --line-width:int --width:int" \
                "$look"
            ;;
        import) echo "$common $quiet --out:dat --tolerance:text" ;;
    esac
}

# The kind of file the operands of subcommand $1 are.
_vellumo_cli_operands() {
    case $1 in
        sheet) echo sheet ;;
        import) echo svg ;;
        *) echo dat ;;
    esac
}

# The words a kind of value is one of. A form that goes on in brackets is
# offered opened, and quoted, since the shell reads a bracket otherwise.
_vellumo_cli_words() {
    case $1 in
        timing) echo "linear ease-in ease-out ease-in-out cubic-bezier( steps( spacing(" ;;
        motion) echo "linear rigid intrinsic" ;;
        format) echo "bmp png svg" ;;
    esac
}

# The files (and folders, to go on into) under $cur whose names end in one
# of the given endings, in any case.
_vellumo_cli_files() {
    local name ending
    local -a names
    mapfile -t names < <(compgen -f -- "$cur")
    for name in "${names[@]}"; do
        if [[ -d $name ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        for ending; do
            if [[ ${name,,} == *."$ending" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done
    compopt -o filenames 2>/dev/null
}

# What a value of kind $1 can be, under $cur.
_vellumo_cli_value() {
    local word quote= open="'"
    case $1 in
        timing | motion | format)
            # A word the user began quoted goes on inside the quote.
            [[ $cur == [\'\"]* ]] && quote=${cur:0:1} && cur=${cur:1}
            for word in $(_vellumo_cli_words "$1"); do
                [[ $word == "$cur"* ]] || continue
                if [[ $word == *\( ]]; then
                    COMPREPLY+=("${quote:-$open}$word")
                    compopt -o nospace 2>/dev/null
                else
                    COMPREPLY+=("$quote$word")
                fi
            done
            ;;
        dir)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
        dat | gif | svg | bmp | sheet) _vellumo_cli_files "$1" ;;
        frame) _vellumo_cli_files bmp png svg ;;
    esac
}

_vellumo_cli() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # The subcommand: the first word after the program that is no option.
    local i sub= at=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            sub=${COMP_WORDS[i]}
            at=$i
            break
        fi
    done
    if [[ -z $sub ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$_vellumo_cli_subcommands" -- "$cur")
        fi
        return 0
    fi
    local options
    options=$(_vellumo_cli_options "$sub")
    [[ -n $options ]] || return 0

    # The option a value is being given to: "--out DIR", "--out=DIR" (the
    # shell breaks words at "="), or "--out=DIR" as one word.
    local option= prefix= _vellumo_cli_kind=
    if [[ $cur == "=" ]]; then
        option=$prev
        cur=
    elif [[ $prev == "=" ]] && ((COMP_CWORD >= 2)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        prefix=$option=
        cur=${cur#*=}
    else
        option=$prev
    fi
    # After a lone "--" every word is an operand.
    local ended=
    for ((i = at + 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]] && ! _vellumo_cli_takes "${COMP_WORDS[i - 1]}"; then
            ended=1
            break
        fi
    done
    if [[ -z $ended && $option == -* ]] && _vellumo_cli_takes "$option"; then
        _vellumo_cli_value "$_vellumo_cli_kind"
        if [[ -n $prefix ]]; then
            for i in "${!COMPREPLY[@]}"; do
                COMPREPLY[i]=$prefix${COMPREPLY[i]}
            done
        fi
        return 0
    fi
    if [[ -z $ended && $cur == -* ]]; then
        local entry names=
        for entry in $options; do
            names+=" ${entry%%:*}"
        done
        mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
        return 0
    fi
    _vellumo_cli_files "$(_vellumo_cli_operands "$sub")"
}

# Whether option $1 of the current subcommand takes a value; its kind, if
# so, in _vellumo_cli_kind.
_vellumo_cli_takes() {
    local entry
    for entry in $options; do
        if [[ $entry == "$1":* ]]; then
            _vellumo_cli_kind=${entry#*:}
            return 0
        fi
    done
    return 1
}

complete -F _vellumo_cli vellumo-cli
