#!/usr/bin/env bash
# Starts the window in ./run, a work folder seeded with the sample outlines
# (files already there are kept as the user left them).
set -eu
binary=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/run"
for f in "$top"/samples/*.dat; do
    [ -e "$top/run/$(basename "$f")" ] || cp "$f" "$top/run/"
done
cd "$top/run"
exec "$binary"
