#!/usr/bin/env bash
# Runs the calendar screen's figures five times, each in a fresh process,
# offscreen and, when Xvfb is there, on an X display.
#   bench/calendar/calendar-figures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/${1:-build}/bench/tessilor_calendar_bench"
for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen "$bench"; done
if command -v xvfb-run >/dev/null; then
  for i in 1 2 3 4 5; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$bench"
  done
fi
