#!/usr/bin/env bash
# Installs what is missing, builds Tessilor and starts it. CMake configures the
# build folder only when it is new: after that the build re-runs CMake by
# itself when a CMakeLists.txt or the set of source files changes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$(nproc)" --target tessilor
exec build/src/tessilor
