#!/usr/bin/env bash
# Stores a new reference picture of the design gallery (tests/ui/gallery-reference.png),
# drawn exactly as the screenshot test draws it. Look at the picture before committing it.
#   tools/update-gallery-reference.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cmake --build "$root/$build" --target tessilor_tests
TESSILOR_UPDATE_GALLERY_REFERENCE=1 QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8 \
  "$root/$build/tests/tessilor_tests" --gtest_filter='GalleryScreenshot.*'
echo "Stored $root/tests/ui/gallery-reference.png"
