#!/bin/sh
# Runs every benchmark program of a bench build, one after the other.
set -eu
dir="$1"
export QT_QPA_PLATFORM=offscreen
for b in "$dir"/bench/bench_*; do
    # Programs only: the build also leaves folders named bench_*_autogen there.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
