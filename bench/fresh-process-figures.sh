#!/usr/bin/env bash
# Runs a screen bench five times, each in a fresh process, then its cold
# opening five times (one opening per process), offscreen and, when Xvfb is
# there, on an X display.
#   bench/fresh-process-figures.sh BENCH [BUILD_DIR]   (BUILD_DIR default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/${2:-build}/bench/$1"
for mode in "" --cold; do
  for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen "$bench" $mode; done
done
if command -v xvfb-run >/dev/null; then
  for mode in "" --cold; do
    for i in 1 2 3 4 5; do
      QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$bench" $mode
    done
  done
fi
