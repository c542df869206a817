#!/bin/sh
# Runs every benchmark binary of a bench build, one after the other.
set -eu
dir="$1"
export QT_QPA_PLATFORM=offscreen
for b in "$dir"/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
