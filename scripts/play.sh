#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (a window when a display exists, else headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target stackmart
# Until the loading window that picks the first scene is in the game, open the supermarket.
case " $* " in
  *" --scene "*) exec build/release/stackmart "$@" ;;
  *) exec build/release/stackmart --scene Idle "$@" ;;
esac
