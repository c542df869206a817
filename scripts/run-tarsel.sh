#!/bin/sh
# Starts tarsel; without a display (a fresh server, CI) it runs under Xvfb.
set -eu
bin="$1"; shift
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$bin" "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bin" "$@"
