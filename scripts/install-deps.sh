#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: it only touches apt when something is missing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config g++
    # the second compiler, and libFuzzer for the fuzz targets
    clang libclang-rt-dev
    # libraries the game links
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libpugixml-dev nlohmann-json3-dev
    libfribidi-dev libharfbuzz-dev libfreetype-dev libcurl4-openssl-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # screenshot tests run under a virtual X server
    xvfb xauth
    # pictures and text are drawn from these fonts
    fonts-noto-color-emoji fonts-noto-core fonts-noto-cjk fonts-dejavu-core
)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all ${#packages[@]} packages already installed"
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
