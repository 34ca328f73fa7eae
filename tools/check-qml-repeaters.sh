#!/usr/bin/env bash
# Fails when a Repeater with a changing model sits straight in a Qt Quick
# Layout. With Qt 6.4 such a layout can lay out delegates the Repeater has
# already deleted, and the application crashes; put the Repeater in a Column,
# Row or Grid inside the layout instead. A literal model (a number or an
# array written in place) never changes and is allowed.
#   tools/check-qml-repeaters.sh [SRC]     check SRC (default: src/)
#   tools/check-qml-repeaters.sh --self-test
set -euo pipefail

check() {
  local src=$1
  find "$src" -name '*.qml' -print0 | xargs -0 -r awk '
    FNR == 1 { depth = 0; pending = "" }
    {
      line = $0
      sub(/\/\/.*/, "", line)
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
      if (pending != "") {
        if (line ~ /^[ \t]*model:/) {
          if (line !~ /^[ \t]*model:[ \t]*([0-9]+|\[.*)[ \t]*$/) {
            print pending
            failed = 1
          }
          pending = ""
        } else if (line ~ /[{}]/) {
          pending = ""
        }
      }
      rest = line
      while (match(rest, /[A-Za-z_][A-Za-z0-9_.]*[ \t]*\{|\{|\}/)) {
        token = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        if (token == "}") { if (depth > 0) depth--; continue }
        name = token
        sub(/[ \t]*\{$/, "", name)
        if (name == "Repeater" && depth > 0 && stack[depth] ~ /^(RowLayout|ColumnLayout|GridLayout)$/)
          pending = FILENAME ":" FNR ": a Repeater in a " stack[depth] " needs a literal model, or a Column, Row or Grid around it"
        stack[++depth] = name
      }
    }
    END { exit failed }'
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  printf 'ColumnLayout {\n    Repeater {\n        model: 7\n        Item {}\n    }\n    Column {\n        Repeater {\n            model: rows\n        }\n    }\n}\n' >"$tmp/Fine.qml"
  check "$tmp" >/dev/null || { echo "self-test: a literal or wrapped Repeater was refused"; exit 1; }
  printf 'Item {\n    contentItem: RowLayout {\n        Repeater {\n            model: page.rows\n        }\n    }\n}\n' >"$tmp/Bad.qml"
  if check "$tmp" >/dev/null; then echo "self-test: a Repeater with a changing model in a layout passed"; exit 1; fi
  echo "self-test passed"
  exit 0
fi

check "${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
