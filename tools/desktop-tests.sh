#!/usr/bin/env bash
# Runs a command on a private X11 desktop: a fresh Xvfb display with two
# screens of 1280x1024 (Qt sees both; the first is the primary, where every
# window manager manages windows, xfwm4 the second too), a window manager and
# a private session bus.
# Nothing installed on the machine or kept in the user's home changes what runs
# here: the bus starts no service on demand, the window manager reads only the
# tests' own configuration or its built-in defaults, and home and the XDG
# folders are new and empty.
# Everything started here is stopped on exit.
#   WINDOW_MANAGER=openbox (the default), xfwm4 (its compositor on),
#   xfwm4-nocompositor, kwin (KWin on X11, compositing with OpenGL through
#   Mesa's llvmpipe) or metacity (its compositor on, as it starts by default).
#   RENDERER=software (the default) draws Qt Quick in software and loads no GL
#   driver; RENDERER=opengl uses Qt's default, OpenGL, through Mesa's llvmpipe,
#   as on an ordinary desktop without a GPU.
#   TOP_PANEL=<height> has every desktop test keep a dock panel of that height
#   along the top of the screen; TESSILOR_SCREENSHOTS=<folder> keeps pictures.
#   The command is told TESSILOR_DESKTOP_COMPOSITES=1 when the window manager
#   composites, 0 when it does not, for the tests to check what they see by.
#   tools/desktop-tests.sh                      build/tests/tessilor_desktop_tests
#   tools/desktop-tests.sh BINARY [ARGS...]     any program, e.g. the desktop tests of
#                                               another build or the probes benchmark:
#   tools/desktop-tests.sh build/bench/tessilor_bench --benchmark_filter=Probes
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
  set -- "$root/build/tests/tessilor_desktop_tests"
fi

window_manager=${WINDOW_MANAGER:-openbox}
case "$window_manager" in
  openbox) wm_program=openbox ;;
  xfwm4|xfwm4-nocompositor) wm_program=xfwm4 ;;
  kwin) wm_program=kwin_x11 ;;
  metacity) wm_program=metacity ;;
  *) echo "desktop-tests: WINDOW_MANAGER is openbox, xfwm4, xfwm4-nocompositor, kwin or metacity," \
          "not '$window_manager'" >&2; exit 2 ;;
esac
# Whether it composites: the tests start once it owns the compositing selection.
case "$window_manager" in
  xfwm4|kwin|metacity) composites=1 ;;
  *) composites=0 ;;
esac

for tool in Xvfb "$wm_program" xprop dbus-run-session dbus-daemon perl; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop-tests: $tool is missing (tools/setup.sh installs it)" >&2
    exit 1
  fi
done

renderer=${RENDERER:-software}
case "$renderer" in
  software|opengl) ;;
  *) echo "desktop-tests: RENDERER is software or opengl, not '$renderer'" >&2; exit 2 ;;
esac
config="$root/tests/desktop"
# SCREEN_SIZE=WxH gives both screens another size, to look at the screens as a
# smaller or larger display shows them (the tests themselves expect 1280x1024).
size=${SCREEN_SIZE:-1280x1024}
if ! [[ "$size" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "desktop-tests: SCREEN_SIZE is WIDTHxHEIGHT, not '$size'" >&2; exit 2
fi

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
wm_bus_pid=""
cleanup() {
  # Only the processes started here, by their ids, the window manager first.
  local pid
  for pid in "$wm_pid" "$wm_bus_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  for pid in "$wm_pid" "$wm_bus_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number once it accepts clients.
# It also listens on TCP, for the tests' stand-ins for other applications: a
# client connected that way is one whose process the server cannot tell.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -screen 1 "${size}x24" -listen tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$work/display" || [ -z "$display" ]; then
  echo "desktop-tests: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi

export DISPLAY=":$display"
if [ "$renderer" = software ]; then
  # Qt draws in software and loads no GL driver (a driver unloaded at exit
  # leaves leaks the sanitizers cannot even name).
  export QT_XCB_GL_INTEGRATION=none QT_QUICK_BACKEND=software
else
  # Mesa's own GLX, drawing with llvmpipe, whatever GPU or vendor library the
  # machine has.
  unset QT_XCB_GL_INTEGRATION QT_QUICK_BACKEND QSG_RHI_BACKEND QT_OPENGL
  export __GLX_VENDOR_LIBRARY_NAME=mesa LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
fi
# A new home and XDG folders; the system's folders only for what packages install.
mkdir -m 700 "$work/home" "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_DIRS=/usr/local/share:/usr/share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
unset AT_SPI_BUS_ADDRESS QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
# The desktop under test is X11, whatever session runs this script.
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
export QT_QPA_PLATFORM=xcb
unset XAUTHORITY

# The window manager has a bus of its own, made like the tests' (no service
# started on demand), so the tests' bus holds only what they put there.
mkfifo "$work/wm-bus"
dbus-daemon --config-file="$config/session-bus.conf" --nofork --print-address=3 \
  3>"$work/wm-bus" >"$work/wm-bus.log" 2>&1 &
wm_bus_pid=$!
wm_bus=""
if ! read -r -t 20 wm_bus <"$work/wm-bus" || [ -z "$wm_bus" ]; then
  echo "desktop-tests: the window manager's bus did not start" >&2
  cat "$work/wm-bus.log" >&2 || true
  exit 1
fi

# Each reads its defaults and nothing else: xfwm4 finds no xfconfd on its bus
# and keeps the defaults it ships, KWin and Metacity find no settings in the
# new home, Metacity's GSettings are kept in memory.
wm_unset=()
wm_env=(DBUS_SESSION_BUS_ADDRESS="$wm_bus" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)
case "$window_manager" in
  openbox) wm_command=(openbox --sm-disable --config-file "$config/openbox-rc.xml") ;;
  xfwm4) wm_command=(xfwm4 --compositor=on --vblank=off --sm-client-disable) ;;
  xfwm4-nocompositor) wm_command=(xfwm4 --compositor=off --vblank=off --sm-client-disable) ;;
  kwin)
    # Qt 5's own settings, not the tests' Qt 6 renderer; OpenGL through
    # llvmpipe, as on a desktop without a GPU.
    wm_unset=(-u QT_XCB_GL_INTEGRATION -u QT_QUICK_BACKEND)
    wm_env+=(__GLX_VENDOR_LIBRARY_NAME=mesa LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe KDE_DEBUG=1)
    wm_command=(kwin_x11) ;;
  metacity) wm_command=(metacity --sm-disable) ;;
esac
env "${wm_unset[@]}" "${wm_env[@]}" "${wm_command[@]}" >"$work/wm.log" 2>&1 &
wm_pid=$!
# Up once it announces itself on the root window (EWMH) and, when it
# composites, owns the compositing selection, within 30 s (a loaded machine
# starts KWin slowly).
wm_is_up() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || return 1
  [ "$composites" = 0 ] || perl -MX11::Protocol -e \
    'my $x = X11::Protocol->new; my $owner = $x->GetSelectionOwner($x->atom("_NET_WM_CM_S0"));
     exit($owner eq "None" ? 1 : 0)' 2>/dev/null
}
for _ in $(seq 300); do
  if wm_is_up || ! kill -0 "$wm_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! wm_is_up; then
  echo "desktop-tests: $window_manager did not start" >&2
  cat "$work/wm.log" >&2 || true
  exit 1
fi
export TESSILOR_DESKTOP_COMPOSITES="$composites"
status=0
dbus-run-session --config-file="$config/session-bus.conf" -- "$@" || status=$?
exit "$status"
