#!/usr/bin/env bash
# Runs the statistics screen and event viewer figures three times, each in a
# fresh process, on the private X display of tools/desktop-tests.sh.
#   bench/stats/stats-figures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/${1:-build}/bench/tessilor_stats_bench"
for i in 1 2 3; do
  QT_QPA_PLATFORM=xcb "$root/tools/desktop-tests.sh" "$bench"
done
