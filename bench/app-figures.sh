#!/usr/bin/env bash
# Figures of the running application on a private X11 desktop (Xvfb, openbox,
# a private session bus, through tools/desktop-tests.sh) with a system tray
# (trayer, an XEmbed tray: the kind Qt's QSystemTrayIcon docks into on X11 when
# no StatusNotifierWatcher is on the bus). Run by hand, not by ctest:
#
#   bench/app-figures.sh [BINARY] [IDLE_SECONDS]
#
# BINARY defaults to build/src/tessilor, IDLE_SECONDS to 60. For each renderer
# (Qt Quick's software renderer, then OpenGL through Mesa's llvmpipe) it
#   1. starts Tessilor with a private HOME holding a store where onboarding is
#      done and no deck is enabled (nothing due: Tessilor only sits in the tray),
#   2. measures start to tray item: from the start of the process until its
#      window is embedded in the tray (target < 200 ms),
#   3. lets it idle in the tray for IDLE_SECONDS and reads the CPU time
#      (/proc/PID/stat utime+stime, and the threads' schedstat run time in ns)
#      and the context switches (voluntary + nonvoluntary, summed over
#      /proc/PID/task/*/status) (targets < 0.05 % of a core, < 4 per second),
#   4. reads the proportional memory from /proc/PID/smaps_rollup (< 60 MB),
#   5. with STRACE=1, counts the system calls of a further idle stretch
#      (strace -f -c) to show what wakes it.
# Needs trayer (apt-get install trayer) besides what tools/setup.sh installs.
set -eu # no pipefail: the early exits of grep -q and awk are expected

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/src/tessilor}
idle=${2:-60}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

if [ -z "${TESSILOR_FIGURES_INSIDE:-}" ]; then
  if ! command -v trayer >/dev/null; then
    echo "app-figures: trayer is missing (apt-get install trayer)" >&2
    exit 1
  fi
  export TESSILOR_FIGURES_INSIDE=1
  exec "$root/tools/desktop-tests.sh" bash "$0" "$binary" "$idle"
fi

work=$(mktemp -d)
tray_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$tray_pid" ]; then kill "$tray_pid" 2>/dev/null || true; wait "$tray_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }

# The tray, on its own, before Tessilor starts (as a desktop's panel would be).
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
  echo "app-figures: trayer did not start" >&2
  cat "$work/tray.log" >&2
  exit 1
fi

# The CPU time in clock ticks, the threads' run time in ns, the context switches.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}'
}

home_for() {
  local home=$work/home-$1
  mkdir -p "$home/data" "$home/config" "$home/run"
  chmod 700 "$home/run"
  echo "$home"
}

start_app() { # home, renderer
  local home=$1
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    QT_QUICK_BACKEND=$2 "$binary" >"$home/app.log" 2>&1 &
  app_pid=$!
}

stop_app() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  return "$status"
}

# Tessilor's window inside the tray, by its class (one look at the tray's tree).
docked() {
  xwininfo -id "$tray_window" -tree 2>/dev/null | grep -q '"Tessilor")'
}

ticks_per_second=$(getconf CLK_TCK)
cores=$(nproc)
echo "Tessilor figures on Xvfb with openbox and trayer; $cores cores; idle ${idle} s"

for renderer in software opengl; do
  if [ "$renderer" = software ]; then backend=software; label="software (QT_QUICK_BACKEND=software)"
  else backend=""; label="OpenGL ($(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ {print $2}' || true))"; fi
  [ "$label" = "OpenGL ()" ] && label="OpenGL (default backend)"
  home=$(home_for "$renderer")

  # A first start makes the store; onboarding is then marked done, as after a
  # user's first launch, so the next start goes straight to the tray.
  start_app "$home" "$backend"
  store=$home/data/Tessilor/Tessilor.store
  for _ in $(seq 200); do [ -S "$home/run/tessilor.socket" ] && break; sleep 0.05; done
  sleep 1
  stop_app
  python3 - "$store" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute('UPDATE "AppSettings" SET "onboardingDone" = 1, "accessibilityExplained" = 1')
db.commit()
EOF

  start=$(now_ns)
  start_app "$home" "$backend"
  docked_after=""
  for _ in $(seq 2000); do
    if docked; then docked_after=$((($(now_ns) - start) / 1000000)); break; fi
  done
  if [ -z "$docked_after" ]; then
    echo "app-figures: Tessilor's item never appeared in the tray" >&2
    cat "$home/app.log" >&2
    exit 1
  fi

  sleep 5 # settles
  t0=$(cpu_ticks "$app_pid"); n0=$(run_ns "$app_pid"); s0=$(switches "$app_pid"); w0=$(now_ns)
  sleep "$idle"
  t1=$(cpu_ticks "$app_pid"); n1=$(run_ns "$app_pid"); s1=$(switches "$app_pid"); w1=$(now_ns)
  pss_kb=$(awk '/^Pss:/ {print $2}' "/proc/$app_pid/smaps_rollup")
  threads=$(ls "/proc/$app_pid/task" | wc -l)

  awk -v label="$label" -v docked="$docked_after" -v t="$((t1 - t0))" -v hz="$ticks_per_second" \
    -v n="$((n1 - n0))" -v s="$((s1 - s0))" -v wall="$((w1 - w0))" -v pss="$pss_kb" -v threads="$threads" '
    BEGIN {
      secs = wall / 1e9
      printf "\n%s\n", label
      printf "  start to tray item   %6d ms          (target < 200 ms)\n", docked
      printf "  idle CPU (stat)      %8.4f %% of a core (target < 0.05 %%)\n", 100 * t / hz / secs
      printf "  idle CPU (schedstat) %8.4f %% of a core\n", 100 * n / 1e9 / secs
      printf "  context switches     %8.2f per second (target < 4), %d threads\n", s / secs, threads
      printf "  PSS                  %8.1f MB         (target < 60 MB)\n", pss / 1024
    }'

  if [ "${STRACE:-0}" = 1 ] && command -v strace >/dev/null; then
    echo "  system calls over ${idle} s of idle (strace -f -c):"
    timeout -s INT "$idle" strace -f -c -p "$app_pid" -o "$work/strace.txt" 2>/dev/null || true
    sed 's/^/    /' "$work/strace.txt" | head -25
  fi
  stop_app || echo "app-figures: Tessilor exited with status $?" >&2
done
