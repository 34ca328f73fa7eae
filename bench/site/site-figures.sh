#!/usr/bin/env bash
# How long the site check takes to follow the user in Firefox ESR and Chromium,
# on the private desktop of tools/desktop-tests.sh (Xvfb, openbox, a private
# session bus with the accessibility bus started on it). Run by hand:
#   bench/site/site-figures.sh [BUILD_DIR] [ROUNDS] [STARTS]   (default: build, 10, 3)
# Build it first:
#   cmake --build build --target tessilor_site_bench
# Needs firefox-esr, chromium and at-spi2-core besides what tools/setup.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/${1:-build}/bench/tessilor_site_bench"
for program in firefox-esr chromium; do
  if ! command -v "$program" >/dev/null; then
    echo "site-figures: $program is missing" >&2
    exit 1
  fi
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"
exec "$root/tools/desktop-tests.sh" "$bench" "${2:-10}" "${3:-3}"
