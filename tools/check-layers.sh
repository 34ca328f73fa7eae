#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own.
#   tools/check-layers.sh [SRC]     check SRC (default: src/)
#   tools/check-layers.sh --self-test
# Every folder under src/ is one layer with a rank; a file may include its own
# folder and folders of a lower rank only. The table is docs/ARCHITECTURE.md's.
set -euo pipefail

declare -A rank=(
  [core]=0
  [db]=1
  [values]=2
  [model]=3 [platform]=3
  [schedule]=4
  [formats]=5
  [store]=6
  [reminders]=7
  [quiz]=8
  [lock]=9
  [session]=10 [sabbath]=10 [report]=10 [backup]=10 [import]=10
  [services]=11
  [start]=12
  [ui]=13
  [app]=14
)

check() {
  local src=$1 failed=0 file folder line target
  for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if [ -z "${rank[$folder]+x}" ]; then
      echo "src/$folder/ has no layer: give it a rank in tools/check-layers.sh and docs/ARCHITECTURE.md"
      failed=1
    fi
  done
  while IFS= read -r -d '' file; do
    folder=${file#"$src"/}
    folder=${folder%%/*}
    [ -n "${rank[$folder]+x}" ] || continue
    while IFS= read -r line; do
      [[ $line =~ ^[0-9]+:#include\ \"([^/\"]+)/ ]] && target=${BASH_REMATCH[1]}
      [ "$target" = "$folder" ] && continue
      if [ -z "${rank[$target]+x}" ] || [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
        echo "${file#"$src"/}:${line%%:*}: $folder (rank ${rank[$folder]}) includes $target (rank ${rank[$target]:-none})"
        failed=1
      fi
    done < <(grep -nE '^#include "[^/"]+/' "$file" || true)
  done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  return $failed
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/core" "$tmp/model"
  echo '#include "core/Up.h"' >"$tmp/model/Fine.h"
  echo '#include "core/Other.h"' >"$tmp/core/Up.h"
  check "$tmp" >/dev/null || { echo "self-test: a downward include was refused"; exit 1; }
  echo '#include "model/Fine.h"' >>"$tmp/core/Up.h"
  if check "$tmp" >/dev/null; then echo "self-test: an upward include passed"; exit 1; fi
  mkdir -p "$tmp/mystery"
  rm "$tmp/core/Up.h"
  if check "$tmp" >/dev/null; then echo "self-test: a folder without a layer passed"; exit 1; fi
  echo "self-test passed"
  exit 0
fi

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
check "$src" && echo "every include points down"
