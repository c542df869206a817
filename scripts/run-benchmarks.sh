#!/bin/sh
# Runs every benchmark program of a bench build, one after the other, in the environment the tests
# get (no display, Qt WebEngine's sandbox off so that it starts as root too). A program that fails
# is reported and the others still run; the exit status is non-zero when any failed.
set -u
dir="$1"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
failed=""
for b in "$dir"/bench/bench_*; do
    # Programs only: the build also leaves folders named bench_*_autogen there.
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    "$b" --benchmark_min_time=0.2
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "!! $name failed (exit status $status)" >&2
        failed="$failed $name"
    fi
done
if [ -n "$failed" ]; then
    echo "Failed:$failed" >&2
    exit 1
fi
