#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
# Screenshot tests need a display, so ctest runs under a virtual X server.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

./scripts/install-deps.sh
cmake --preset ci
cmake --build build/ci -j"$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset ci
