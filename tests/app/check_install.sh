#!/bin/sh
# Installs the build into a temporary DESTDIR, validates the desktop entry and the AppStream file
# as a software centre would, and runs the installed program's --version and an unknown option.
set -eu
build="$1"
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

desktop-file-validate "$dest/usr/share/applications/net.tarsel.Tarsel.desktop"
appstreamcli validate --no-net "$dest/usr/share/metainfo/net.tarsel.Tarsel.metainfo.xml"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    test -s "$dest/usr/share/icons/hicolor/$size/apps/tarsel.png"
done
test -s "$dest/usr/share/icons/hicolor/scalable/apps/tarsel.svg"
test -s "$dest/usr/share/man/man1/tarsel.1.gz"
test -d "$dest/usr/share/tarsel"
# The demo's recorded replies, file names holding their queries.
test -s "$dest/usr/share/tarsel/demo/api/qt/ulist.np/get"
test -s "$dest/usr/share/tarsel/demo/api/qt/stock/kline/get?klt=101"
test ! -e "$dest/usr/bin/tarsel-sign"

version=$("$dest/usr/bin/tarsel" --version)
echo "$version" | grep -Eq '^Tarsel [0-9]+\.[0-9]+ \(build [0-9]+\), Qt 6' || {
    echo "unexpected --version: $version" >&2
    exit 1
}
status=0
"$dest/usr/bin/tarsel" --no-such-option >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || {
    echo "unknown option exited with $status, not 2" >&2
    exit 1
}
echo "installed: $version"
