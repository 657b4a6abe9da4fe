#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Arguments are passed through to the game.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

./scripts/install-deps.sh
cmake --preset dev
cmake --build build/dev -j"$(nproc)"
exec build/dev/app/fourkitchens "$@"
