#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang with libFuzzer) and runs each for a bounded time,
# seeded with the shipped data. Usage: scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${MART_JOBS:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$jobs"

# target: seed folders and files
declare -A seeds=(
  [fuzz_scene]="assets/Scenes assets/Prefabs"
  [fuzz_bt]="assets/BT"
  [fuzz_input_script]="tests/fuzz/seeds/input_script"
  [fuzz_langue]="assets/Langue"
  [fuzz_saved_records]="tests/fuzz/seeds/saved"
)
status=0
for target in fuzz_scene fuzz_bt fuzz_input_script fuzz_langue fuzz_saved_records; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  # libFuzzer reads folders flat: copy the seed files in.
  for s in ${seeds[$target]}; do
    find "$s" -type f \( -name '*.json' -o -name '*_code.txt' \) -exec cp -f {} "$corpus"/ \;
  done
  echo "== $target (${seconds}s)"
  if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
      "build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" "$corpus" 2>"build/fuzz/$target.log"; then
    echo "$target found a fault; see build/fuzz/$target.log"
    tail -40 "build/fuzz/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "build/fuzz/$target.log" | tail -2
  fi
done
exit $status
