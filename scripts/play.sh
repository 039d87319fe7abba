#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (a window when a display exists, else headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target stackmart
exec build/release/stackmart "$@"
