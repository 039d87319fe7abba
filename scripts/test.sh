#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (release build, then the sanitizer build
# when MART_SANITIZE_TESTS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
cmake --preset release >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release -j"$jobs" --output-on-failure
if [ "${MART_SANITIZE_TESTS:-0}" = "1" ]; then
  cmake --preset debug-asan >/dev/null
  cmake --build build/asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/asan -j"$jobs" --output-on-failure
fi
