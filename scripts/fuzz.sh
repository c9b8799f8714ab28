#!/usr/bin/env bash
# Runs every fuzzer of build-fuzz for SECONDS each, in turn, and prints each
# one's rate (inputs a second over its run) as it ends, then all of them.
# A fuzzer that finds a failure stops there, and so does this script.
# Usage: scripts/fuzz.sh SECONDS
set -eu
seconds=$1
# name, longest input, then its corpus folders and options
targets=(
    "text_fuzz 1024 fuzz/seeds"
    "step_fuzz 4096 fuzz/seeds"
    "gif_fuzz 4096"
    "match_fuzz 4096 fuzz/seeds"
    "sheet_fuzz 1024 fuzz/sheet-seeds"
    "svg_fuzz 8192 -dict=fuzz/svg.dict fuzz/svg-seeds"
)
rates=()
for t in "${targets[@]}"; do
    read -r name len rest <<<"$t"
    corpus=build-fuzz/corpus-${name%_fuzz}
    mkdir -p "$corpus"
    log=build-fuzz/$name.log
    status=0
    # shellcheck disable=SC2086 # the options and seed folders are words
    build-fuzz/fuzz/$name -max_total_time="$seconds" -max_len="$len" "$corpus" $rest \
        >"$log" 2>&1 || status=$?
    grep -E '^(Done |==[0-9]+==|SUMMARY|Test unit written|artifact)' "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$name failed (status $status); its output is in $log"
        exit 1
    fi
    rate=$(sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1 \2/p' "$log" |
        awk '{ printf "%d", ($2 > 0 ? $1 / $2 : $1) }')
    rates+=("$(printf '%-11s %7s inputs/s' "$name" "$rate")")
    echo "${rates[-1]}"
done
echo "Rates over ${seconds} s each:"
printf '  %s\n' "${rates[@]}"
