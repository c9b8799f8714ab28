#!/usr/bin/env bash
# Installs the build into a stage folder, as a packager does (DESTDIR, prefix
# /usr), and checks what lands there: exactly the expected files, programs
# that run from there, a valid desktop entry whose program and icon are
# installed, AppStream metainfo that validates beside it, a manual page for
# each program that fits 80 columns, and a bash completion that loads.
# Usage: install_test.sh BUILD_DIR VERSION WINDOW(ON|OFF) SAMPLES_DIR APP_ID
set -u
build=$1 version=$2 window=$3 samples=$4 app=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stage=$scratch/stage
prefix=$stage/usr
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
[ "$(ls -A "$stage")" = usr ] || fail "installed outside the prefix: $(ls -A "$stage")"

expected=(bin/vellumo-cli share/man/man1/vellumo-cli.1
          share/bash-completion/completions/vellumo-cli)
if [ "$window" = ON ]; then
    expected+=(bin/vellumo share/man/man1/vellumo.1 share/applications/$app.desktop
               share/icons/hicolor/scalable/apps/vellumo.svg share/metainfo/$app.metainfo.xml)
fi
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$actual"))"

# The programs run from the prefix, without a display and without the build.
programs=(vellumo-cli)
[ "$window" = ON ] && programs+=(vellumo)
for p in "${programs[@]}"; do
    [ -x "$prefix/bin/$p" ] || { fail "$p is not executable"; continue; }
    out=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
          "$prefix/bin/$p" --version 2>&1)
    [ "$out" = "$p $version" ] || fail "$p --version says \"$out\", not \"$p $version\""
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$p" --help 2>&1) ||
        fail "$p --help failed"
    # A subcommand's help is part of its program's.
    subs=$(sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\).*/\1/p' <<<"$help")
    [ "$p" != vellumo-cli ] || [ -n "$subs" ] || fail "$p --help lists no subcommands"
    for sub in $subs; do
        help+=$'\n'$("$prefix/bin/$p" "$sub" --help 2>&1) || fail "$p $sub --help failed"
        grep -q "^\.SS \"$sub\"" "$prefix/share/man/man1/$p.1" || fail "$p.1 lacks $sub"
    done
    page=$prefix/share/man/man1/$p.1
    if [ -f "$page" ]; then
        grep -q '^\.TH ' "$page" || fail "$p.1 has no title line"
        grep -qi "$version" "$page" || fail "$p.1 does not give the version"
        # Read at 80 columns (man-db's MANWIDTH=80), no line is longer.
        wide=$(groff -man -Tascii -rLL=78n -P-cbou "$page" 2>&1 | awk 'length > 80')
        [ -z "$wide" ] || fail "$p.1 has lines past 80 columns:
$wide"
        # Made from the help: every option the help names is in the page.
        for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
            grep -q -- "${option//-/\\\\-}" "$page" || grep -q -- "$option" "$page" ||
                fail "$p.1 lacks $option"
        done
    fi
done

# The installed command line does real work.
mkdir "$scratch/work"
cp "$samples"/*.dat "$scratch/work/"
set -- "$scratch"/work/*.dat
(cd "$scratch/work" && "$prefix/bin/vellumo-cli" frames "$(basename "$1")" "$(basename "$2")" \
    >/dev/null) || fail "installed vellumo-cli frames failed"
[ -f "$scratch/work/010.bmp" ] || fail "installed vellumo-cli wrote no frames"

# The completion loads in bash and is the one for vellumo-cli.
completion=$prefix/share/bash-completion/completions/vellumo-cli
[ "$(bash -c 'source "$1" && complete -p vellumo-cli' _ "$completion" 2>&1)" = \
    "complete -F _vellumo_cli vellumo-cli" ] || fail "the completion does not load"

if [ "$window" = ON ]; then
    desktop=$prefix/share/applications/$app.desktop
    if command -v desktop-file-validate >/dev/null; then
        report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $report"
        [ -z "$report" ] || fail "desktop entry: $report"
    else
        fail "desktop-file-validate is missing (Debian's desktop-file-utils)"
    fi
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
    [ -f "$svg" ] || fail "Icon=$icon is not installed"
    grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" 2>/dev/null ||
        fail "$icon.svg is no SVG image"

    # The metainfo as software centres read it, with the desktop entry it
    # names beside it, and the version being installed as its newest release.
    metainfo=$prefix/share/metainfo/$app.metainfo.xml
    if command -v appstreamcli >/dev/null; then
        report=$(appstreamcli validate-tree --no-net --pedantic "$prefix" 2>&1) ||
            fail "metainfo: $report"
    else
        fail "appstreamcli is missing (Debian's appstream)"
    fi
    grep -q "<id>$app</id>" "$metainfo" || fail "the metainfo's id is not $app"
    newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, not $version"
fi

[ $failures -eq 0 ] && echo "installed as expected into a stage folder"
exit $((failures > 0))
