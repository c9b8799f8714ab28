#!/usr/bin/env bash
# Keeps the source ladder of src/README.md: a folder of src/ includes only
# folders on the levels above its own, the command line and the window never
# each other, and no two folders include each other by any way round.
# Usage: scripts/ladder.sh [SRC]  (SRC: the tree's src/, found from here when
# not given). Prints every include that breaks the ladder and exits 1, or a
# one-line summary and exits 0. `make test` runs it as the test "ladder".
set -eu

# One level a line, the top first; the folders on one line stand side by side
# and use neither each other. "core" is the folder of Version.h, "gui" that
# of main.cpp and WindowSetup.
ladder='
core
core/outline
core/raster
core/import
core/frames
core/editing core/matching
core/history
cli
gui/widgets
gui/form gui/matchview
gui/pages
gui/history gui/preview
gui/sheet
gui
'
# Both stand below the core, and neither uses the other.
apart=(cli gui)

src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
cd "$src"

declare -A level
n=0
while read -r line; do
    [ -z "$line" ] && continue
    for folder in $line; do level[$folder]=$n; done
    n=$((n + 1))
done <<<"$ladder"

# Every file of src/, to find an include among.
declare -A present
while IFS= read -r file; do present[${file#./}]=1; done < <(find . -type f)

# Where an include names a file of src/, as the compiler finds it: beside
# the including file, then under the top its target has on the include
# path, then under the core, then under any other top (which the build would
# refuse anyway). Version.h is written from core/Version.h.in when the build
# is configured. Sets `target`, empty for a header from outside src/.
resolve() {
    local from=$1 name=$2 top
    target=
    for top in "${from%/*}" "${from%%/*}" core gui cli; do
        if [ -n "${present[$top/$name]+set}" ]; then
            target=$top/$name
            return
        fi
        if [ -n "${present[$top/$name.in]+set}" ]; then
            target=$top/$name.in
            return
        fi
    done
}

broken=()
declare -A uses
while IFS=: read -r file lineno name; do
    file=${file#./}
    from=${file%/*}
    if [ -z "${level[$from]+set}" ]; then
        broken+=("$file: $from/ is not on the ladder (scripts/ladder.sh, src/README.md)")
        continue
    fi
    resolve "$file" "$name"
    [ -z "$target" ] && continue
    to=${target%/*}
    [ "$to" = "$from" ] && continue
    uses["$from $to"]=1
    if [ -z "${level[$to]+set}" ]; then
        broken+=("$file:$lineno includes $name: $to/ is not on the ladder")
    elif [ "${level[$to]}" -ge "${level[$from]}" ]; then
        broken+=("$file:$lineno includes $name: $to/ is not above $from/")
    elif [ "${to%%/*}" != core ] && [ "${to%%/*}" != "${from%%/*}" ]; then
        broken+=("$file:$lineno includes $name: ${apart[0]}/ and ${apart[1]}/ use neither each other")
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' . |
         sed -E 's/^([^:]+):([0-9]+):[^"<]*["<]([^">]+)[">].*/\1:\2:\3/')

# A loop between folders, whatever the levels say.
if [ ${#uses[@]} -gt 0 ]; then
    loop=$(printf '%s\n' "${!uses[@]}" | tsort 2>&1 >/dev/null || true)
    # tsort names each loop it breaks after a line of its own.
    while IFS= read -r members; do
        broken+=("folders include each other: $members")
    done < <(awk '/input contains a loop/ { if (loop) print loop; loop = ""; next }
                  { sub(/^tsort: /, ""); loop = loop ? loop " -> " $0 : $0 }
                  END { if (loop) print loop }' <<<"$loop")
fi

if [ ${#broken[@]} -gt 0 ]; then
    printf '%s\n' "${broken[@]}" >&2
    exit 1
fi
echo "ladder: ${#uses[@]} uses between folders on $n levels, every one of them upward"
