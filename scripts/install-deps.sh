#!/bin/sh
# Installs every Debian package that building, testing and running Tarsel need.
# Does nothing when all of them are present; run as root (or through sudo).
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-webengine-dev qt6-webengine-dev-tools
qt6-svg-dev qt6-qpa-plugins libgl-dev libglx-dev libopengl-dev libvulkan-dev
libcurl4-openssl-dev libsqlcipher-dev libzip-dev zlib1g-dev libsodium-dev
libxcb1-dev libxcb-keysyms1-dev libx11-dev
libbenchmark-dev
xvfb xauth x11-utils imagemagick fonts-noto-cjk
desktop-file-utils appstream
openssl ca-certificates
"
# Fuzzing and the sanitizer builds (make fuzz, test-asan, test-tsan) also need clang and its runtimes.
if [ "${1:-}" = "--analysis" ]; then
    PACKAGES="$PACKAGES clang-14 libclang-rt-14-dev llvm-14 python3"
fi
# The Debian package (make package) is built with dpkg's tools and checked by lintian.
if [ "${1:-}" = "--package" ]; then
    PACKAGES="$PACKAGES dpkg-dev file lintian"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
