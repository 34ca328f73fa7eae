# shellcheck shell=bash disable=SC2034,SC2154 # the scripts set and read these variables
# Shell pieces shared by the figures of the running application on a private
# desktop (bench/app-figures.sh, bench/work-block-figures.sh). Sourced by them
# once $root (the repository) and $binary (Tessilor) are set; messages start
# with $figures_name.

# Runs the calling script again on a private desktop (tools/desktop-tests.sh)
# with the same arguments once the TOOLS it needs are there; does nothing when
# it already runs there.
figures_on_private_desktop() { # "tools...", script arguments...
  [ -n "${TESSILOR_FIGURES_INSIDE:-}" ] && return 0
  local tool
  for tool in $1; do
    if ! command -v "$tool" >/dev/null; then
      echo "$figures_name: $tool is missing (apt-get install $tool)" >&2
      exit 1
    fi
  done
  shift
  export TESSILOR_FIGURES_INSIDE=1
  exec "$root/tools/desktop-tests.sh" bash "$0" "$@"
}

now_ns() { date +%s%N; }

# The tray, on its own, before Tessilor starts (as a desktop's panel would be):
# sets $tray_pid and $tray_window.
start_tray() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    >"$work/tray.log" 2>&1 &
  tray_pid=$!
  tray_window=""
  for _ in $(seq 100); do
    tray_window=$(xwininfo -root -tree 2>/dev/null | awk '/\("panel" "trayer"\)/ {print $1; exit}')
    [ -n "$tray_window" ] && break
    sleep 0.05
  done
  if [ -z "$tray_window" ]; then
    echo "$figures_name: trayer did not start" >&2
    cat "$work/tray.log" >&2
    exit 1
  fi
}

# The CPU time in clock ticks, the threads' run time in ns.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
# One line per thread: its id, its context switches, its name, its run time in ns.
thread_switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" -v run="$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)" '
      /^Name:/ {name = $2}
      /^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2}
      END {print tid, s + 0, name, run + 0}' "$task/status" 2>/dev/null || true
  done
}
ticks_per_second=$(getconf CLK_TCK)

home_for() {
  local home=$work/home-$1
  mkdir -p "$home/data" "$home/config" "$home/run"
  chmod 700 "$home/run"
  echo "$home"
}

# env runs the command in its own process: a job started with it is the command.
run_in() { # home, renderer, command...
  local home=$1 backend=$2
  shift 2
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" QT_QUICK_BACKEND="$backend" "$@"
}

# Sets $backend (QT_QUICK_BACKEND) and $label for a renderer of RENDERERS.
renderer_backend() { # software | opengl
  if [ "$1" = software ]; then backend=software; label="software (QT_QUICK_BACKEND=software)"
  else backend=""; label="OpenGL ($(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ {print $2; exit}' || true))"; fi
  [ "$label" = "OpenGL ()" ] && label="OpenGL (default backend)"
  true
}

# Starts Tessilor in its home with a renderer; its id goes into $app_pid.
start_app() { # home, renderer
  local home=$1 backend=$2
  # A subshell that becomes Tessilor, as the floor's start is the floor itself.
  (
    # The private desktop turns GL off for the tests; the OpenGL figures need it.
    [ -z "$backend" ] && unset QT_XCB_GL_INTEGRATION
    export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/run" QT_QUICK_BACKEND="$backend"
    exec "$binary" >"$home/app.log" 2>&1
  ) &
  app_pid=$!
}

stop_app() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  return "$status"
}
