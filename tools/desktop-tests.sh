#!/usr/bin/env bash
# Runs a command on a private X11 desktop: a fresh Xvfb display with two
# screens of 1280x1024 (Qt sees both; the first is the primary, where openbox
# manages windows), openbox as the window manager and a private session bus.
# Everything started here is stopped on exit.
#   tools/desktop-tests.sh                      build/tests/tessilor_desktop_tests
#   tools/desktop-tests.sh BINARY [ARGS...]     any program, e.g. the desktop tests of
#                                               another build or the probes benchmark:
#   tools/desktop-tests.sh build/bench/tessilor_bench --benchmark_filter=Probes
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
  set -- "$root/build/tests/tessilor_desktop_tests"
fi

for tool in Xvfb openbox xprop dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop-tests: $tool is missing (tools/setup.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
cleanup() {
  # Only the processes started here, by their ids.
  if [ -n "$openbox_pid" ]; then kill "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$openbox_pid" ]; then wait "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -screen 1 1280x1024x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$work/display" || [ -z "$display" ]; then
  echo "desktop-tests: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi

export DISPLAY=":$display"
# The test desktop has no GPU: Qt draws in software and loads no GL driver (a
# driver unloaded at exit leaves leaks the sanitizers cannot even name).
export QT_XCB_GL_INTEGRATION=none QT_QUICK_BACKEND=software
# The desktop under test is X11, whatever session runs this script.
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
export QT_QPA_PLATFORM=xcb
unset XAUTHORITY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
# Up once it announces itself on the root window (EWMH), within 10 s.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  if ! kill -0 "$openbox_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "desktop-tests: openbox did not start" >&2
  cat "$work/openbox.log" >&2 || true
  exit 1
fi

status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
