#!/usr/bin/env bash
# The import screens' figures and the settings page's cold opening.
#   bench/imports/imports-figures.sh [BUILD_DIR]   (default: build)
exec "$(dirname "$0")/../fresh-process-figures.sh" tessilor_imports_bench "${1:-build}"
