#!/usr/bin/env bash
# Runs the settings figures three times offscreen and, when Xvfb is there,
# three times on an X display.
#   bench/settings/settings-figures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/${1:-build}/bench/tessilor_settings_bench"
for i in 1 2 3; do QT_QPA_PLATFORM=offscreen "$bench"; done
if command -v xvfb-run >/dev/null; then
  for i in 1 2 3; do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$bench"
  done
fi
