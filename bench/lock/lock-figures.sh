#!/usr/bin/env bash
# The lock's cover figure on a private desktop of two screens (Xvfb, openbox),
# a few fresh processes in a row.
#   bench/lock/lock-figures.sh [BUILD_DIR] [LOCKS]   (default: build-release, 20)
# Build it in Release first:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target tessilor_lock_bench
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/${1:-build-release}/bench/tessilor_lock_bench"
for i in 1 2 3; do "$root/tools/desktop-tests.sh" "$bench" "${2:-20}"; done
