#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs each
# for a bounded time from its seeds. A crash, a leak, a hang (a single input
# over 10 s) or running out of memory fails the run.
#   tools/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
seconds=${1:-20}
source tools/sanitize-build.sh
build=$sanitize_build
configure_sanitize_build
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
for fuzzer in "$build"/fuzz/tessilor_fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/tessilor_fuzz_}
  corpus=$(mktemp -d)
  # The seeds are copied, so the run never writes into the repository.
  for seeds in "fuzz/seeds/$name" "resources/examples"; do
    if [ -d "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
  done
  echo "== fuzzing $name for ${seconds}s"
  log=$(mktemp)
  status=0
  "$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 >"$log" 2>&1 || status=$?
  rm -rf "$corpus"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzzer $name failed ($status)"
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "$log" || true
  rm -f "$log"
done
