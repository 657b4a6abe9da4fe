#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then builds again with clang, ASan and UBSan, runs the unit tests there and
# gives each loader's fuzz target a short run.
# Screenshot tests need a display, so ctest runs under a virtual X server.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

./scripts/install-deps.sh
cmake --preset ci
cmake --build build/ci -j"$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset ci

# clang builds what its run needs: the unit tests and the fuzz targets.
cmake --preset fuzz
cmake --build build/fuzz -j"$(nproc)" --target fk_assets test_platform test_state test_kitchen test_shell test_stores \
    fuzz_targets
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset fuzz

./scripts/fuzz.sh "${FK_FUZZ_SECONDS:-20}"
