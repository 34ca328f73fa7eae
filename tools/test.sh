#!/usr/bin/env bash
# Installs what is missing, builds Tessilor with its tests and runs every test.
#   tools/test.sh             the normal build (g++)
#   tools/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer (clang)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

jobs=$(nproc)
if [ "${1:-}" = "--sanitize" ]; then
  source tools/sanitize-build.sh
  build=$sanitize_build
  configure_sanitize_build
else
  build=build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
