#!/usr/bin/env bash
# Starts the window in ./run, a work folder seeded with the sample outlines
# (files already there are kept as the user left them). Without a display it
# runs the sample pair through the command line there instead: the BMPs, the
# GIF and, beside them, the same frames as smooth PNGs four times larger.
# Usage: scripts/run.sh WINDOW_BINARY CLI_BINARY
set -eu
binary=$(realpath "$1")
cli=$(realpath "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/run"
for f in "$top"/samples/*.dat; do
    [ -e "$top/run/$(basename "$f")" ] || cp "$f" "$top/run/"
done
cd "$top/run"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    samples=("$top"/samples/*.dat)
    begin=$(basename "${samples[0]}")
    end=$(basename "${samples[1]}")
    echo "No display: the sample pair $begin -> $end through vellumo-cli, into $top/run"
    "$cli" frames "$begin" "$end" --export 5 --gif "${begin%%.*}-${end%%.*}.gif"
    # The same run as a pipeline takes it: PNGs four times larger, smooth.
    "$cli" frames "$begin" "$end" --format png --scale 4 --smooth
    echo "To see the window: xvfb-run make run (a virtual display), or make run on a desktop."
    exit 0
fi
exec "$binary"
