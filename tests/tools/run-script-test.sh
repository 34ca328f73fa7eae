#!/usr/bin/env bash
# tools/run.sh configures a new build folder once; later starts only build
# (which re-runs CMake itself when the build files change) and start Tessilor.
# CMake, the package set-up and Tessilor are stand-ins that log their calls.
set -euo pipefail
repo="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/bin"
cp "$repo/tools/run.sh" "$work/tree/tools/run.sh"
log="$work/calls"
printf '#!/bin/sh\necho setup >> "%s"\n' "$log" > "$work/tree/tools/setup.sh"
cat > "$work/bin/cmake" <<STUB
#!/bin/sh
if [ "\$1" = "--build" ]; then
  echo build >> "$log"
  mkdir -p build/src
  printf '#!/bin/sh\necho tessilor >> "$log"\n' > build/src/tessilor
  chmod +x build/src/tessilor
else
  echo configure >> "$log"
  mkdir -p build
  : > build/build.ninja
fi
STUB
chmod +x "$work/tree/tools/setup.sh" "$work/bin/cmake"

PATH="$work/bin:$PATH" "$work/tree/tools/run.sh"
PATH="$work/bin:$PATH" "$work/tree/tools/run.sh"
expected=$'setup\nconfigure\nbuild\ntessilor\nsetup\nbuild\ntessilor'
if [ "$(cat "$log")" != "$expected" ]; then
  echo "calls were:"; cat "$log"
  exit 1
fi
