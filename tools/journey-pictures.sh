#!/usr/bin/env bash
# Runs every journey of the real executable and the lock and session desktop
# tests on laptop screens, each with a 26-px panel along the top as trayer
# makes one, under both renderers, and keeps the pictures each step saves:
#   tools/journey-pictures.sh [FOLDER]      (default /tmp/tessilor-journeys)
# gives FOLDER/<renderer>-<size>/*.png and a test log beside each folder.
# Tests that expect the 1280x1024 screens may fail at these sizes; the
# pictures are what this is for.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/tessilor-journeys}
filter=${JOURNEYS:-'*Process*:LockScreenDesktopTest.*:SessionPanelDesktopTest.*'}
for renderer in software opengl; do
  for size in 1366x768 1280x800; do
    folder="$out/$renderer-$size"
    mkdir -p "$folder"
    echo "journeys: $renderer at $size into $folder"
    RENDERER=$renderer SCREEN_SIZE=$size TOP_PANEL=26 TESSILOR_SCREENSHOTS="$folder" \
      "$root/tools/desktop-tests.sh" "$root/build/tests/tessilor_desktop_tests" \
      --gtest_filter="$filter" >"$folder.log" 2>&1
    grep -E '^\[  (PASSED|FAILED) ' "$folder.log" || true
  done
done
