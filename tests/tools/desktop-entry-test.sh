#!/usr/bin/env bash
# The menu entry passes desktop-file-validate without a word (errors, warnings
# and hints alike). Skipped (77) where the validator is not installed.
set -uo pipefail
entry="$1"
if ! command -v desktop-file-validate >/dev/null; then
  echo "desktop-file-validate is not installed (package desktop-file-utils): skipped"
  exit 77
fi
output=$(desktop-file-validate "$entry" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$output" ]; then
  echo "$output"
  exit 1
fi
