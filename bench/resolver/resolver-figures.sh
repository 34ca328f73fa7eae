#!/usr/bin/env bash
# The resolver screen's figures and its cold opening.
#   bench/resolver/resolver-figures.sh [BUILD_DIR]   (default: build)
exec "$(dirname "$0")/../fresh-process-figures.sh" tessilor_resolver_bench "${1:-build}"
