#!/usr/bin/env bash
# What a work block costs while it is on screen: Tessilor on a private X11
# desktop (Xvfb, openbox, a private session bus, through tools/desktop-tests.sh)
# with a system tray (trayer), taking up at its start a work block of a store
# left in the middle of it, its dims up over one allowed application (xterm).
# Run by hand, not by ctest:
#
#   bench/work-block-figures.sh [BINARY] [SECONDS]
#
# BINARY defaults to build/src/tessilor, SECONDS to 30. KEEP_LOGS=<folder> keeps
# Tessilor's log of each renderer there. SCREEN_SIZE (default
# 1366x768) is the size of the desktop's screens. For each renderer of
# RENDERERS ("software opengl" by default: Qt Quick's software renderer, then
# Qt's default, OpenGL through Mesa's llvmpipe) it writes a store whose one
# session is in a work block that started a minute ago, runs three hours and
# allows xterm by its desktop-entry id (tessilor_work_block_store, built beside
# the benchmarks), starts Tessilor with the tray up and an xterm in front, and
# measures four phases, each for SECONDS after SETTLE seconds (default 5):
#   1. idle: nothing on the desktop changes;
#   2. a window moving: the xterm moved to and fro 30 times a second, within
#      the screen;
#   3. a root property changing: a property of the root window set 20 times a
#      second;
#   4. a covered browser in front: a browser the block does not allow
#      (firefox-esr, else chromium; BROWSER=<program> picks one), started with
#      a profile of its own on a local page and activated; the phase says what
#      Tessilor put over it. Skipped when no browser is installed.
# Each phase prints Tessilor's CPU time (the schedstat run time of the threads
# alive at its end, and /proc/PID/stat) as a share of one core, its wake-ups a second (voluntary and
# nonvoluntary context switches summed over its threads) and each thread that
# woke or ran, by name. Only Tessilor's own process and threads are counted,
# never the programs that make the load. The renderer is the one Qt names in
# Tessilor's log (QSG_INFO=1).
# The load comes from a small X client of the script's own (perl's
# X11::Protocol). Needs trayer, xdotool, wmctrl, xterm and x11-utils (xprop,
# xwininfo) besides what tools/setup.sh installs; the OpenGL label needs
# mesa-utils (glxinfo).
set -eu # no pipefail: the early exits of grep -q and awk are expected

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/src/tessilor}
seconds=${2:-30}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "work-block-figures: SECONDS is a whole number above 0, not '$seconds'" >&2
  exit 2
fi

figures_name="work-block-figures"
# shellcheck source=bench/figures-common.sh
. "$root/bench/figures-common.sh"
export SCREEN_SIZE=${SCREEN_SIZE:-1366x768}
figures_on_private_desktop "trayer xdotool wmctrl xterm xprop xwininfo" "$binary" "$seconds"

store_tool=$(dirname "$binary")/../bench/tessilor_work_block_store
if [ ! -x "$store_tool" ]; then
  echo "work-block-figures: $store_tool is missing (cmake --build build --target tessilor_work_block_store)" >&2
  exit 1
fi
settle=${SETTLE:-5}

work=$(mktemp -d)
tray_pid=""
app_pid=""
xterm_pid=""
browser_pid=""
load_pid=""
# The browser runs in a process group of its own (it starts helpers): it is
# ended by that group's id.
stop_browser() {
  if [ -n "$browser_pid" ]; then
    kill -- -"$browser_pid" 2>/dev/null || true
    wait "$browser_pid" 2>/dev/null || true
    browser_pid=""
  fi
}
cleanup() {
  rm -f "$work/load.on"
  if [ -n "$load_pid" ]; then wait "$load_pid" 2>/dev/null || true; fi
  stop_browser
  local pid
  for pid in "$xterm_pid" "$app_pid" "$tray_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  if [ -n "${KEEP_LOGS:-}" ]; then
    mkdir -p "$KEEP_LOGS"
    for log in "$work"/home-*/app.log; do
      [ -f "$log" ] && cp "$log" "$KEEP_LOGS/$(basename "$(dirname "$log")").log"
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start_tray

# The desktop-entry id under which Tessilor knows xterm: an installed entry
# naming XTerm as its window class (Debian's "debian-xterm"), else one of our
# own in the private home's applications folder.
xterm_entry() { # home
  local dir file
  for dir in ${XDG_DATA_DIRS//:/ }; do
    for file in "$dir"/applications/*.desktop; do
      [ -f "$file" ] || continue
      if grep -qx 'StartupWMClass=XTerm' "$file" && grep -qx 'Exec=xterm' "$file"; then
        basename "$file" .desktop
        return
      fi
    done
  done
  mkdir -p "$1/data/applications"
  printf '[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nStartupWMClass=XTerm\n' \
    >"$1/data/applications/xterm.desktop"
  echo xterm
}

# Tessilor's windows on screen, by title: "Tessilor dim ×2, Tessilor session".
# The tray item (a small window titled "Tessilor" inside the tray) is left out.
shown_windows() {
  local window name
  for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [ "$name" = Tessilor ] && [ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" -le 48 ] && continue
    echo "$name"
  done | sort | uniq -c | awk '{n = $1; $1 = ""; sub(/^ /, ""); out = out (out == "" ? "" : ", ") $0 (n > 1 ? " ×" n : "")}
    END {print (out == "" ? "none" : out)}'
}
shown_titled() { # title
  xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -1 || true
}
# Waits for CONDITION (a command) to hold, up to N tenths of a second.
await() { # tenths, command...
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}
has_window() { [ -n "$(shown_titled "$1")" ]; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk -F': *' '/Map State/ {print $2}'; }

# The load, from one small X client of its own (X11::Protocol, which the
# private desktop needs anyway) so that its rate holds whatever the machine
# does: "move WINDOW" moves the window to and fro along a line within the
# screen 30 times a second; "property" sets _TESSILOR_BENCH on the root window
# 20 times a second. It runs until stop_load and leaves its count of steps in
# $work/load.count.
start_load() { # move WINDOW | property
  touch "$work/load.on"
  perl -MX11::Protocol -MTime::HiRes=time,sleep -e '
    my ($what, $window, $on, $count) = @ARGV;
    my $x = X11::Protocol->new;
    my $atom = $x->atom("_TESSILOR_BENCH");
    my $period = $what eq "move" ? 1 / 30 : 1 / 20;
    my ($n, $next) = (0, time);
    while (-e $on) {
      if ($what eq "move") {
        my $step = $n % 100;
        $x->ConfigureWindow($window, x => 100 + 12 * ($step < 50 ? $step : 100 - $step), y => 150);
      } else {
        $x->ChangeProperty($x->root, $atom, $x->atom("CARDINAL"), 32, "Replace", pack("L", $n));
      }
      $x->GetInputFocus; # a round trip: the request has reached the server
      $n++;
      $next += $period;
      my $wait = $next - time;
      sleep($wait) if $wait > 0;
    }
    open(my $out, ">", $count) or die; print $out "$n\n";
  ' "$1" "${2:-0}" "$work/load.on" "$work/load.count" &
  load_pid=$!
  load_started=$(now_ns)
}
stop_load() { # what one step is
  rm -f "$work/load.on"
  wait "$load_pid" 2>/dev/null || true
  load_pid=""
  awk -v n="$(cat "$work/load.count" 2>/dev/null || echo 0)" -v ns="$(($(now_ns) - load_started))" \
    -v what="$1" 'BEGIN {
    printf "    the load             %8.1f %s per second (not counted above)\n", n / (ns / 1e9), what }'
}

# Tessilor's CPU and wake-ups over SECONDS, after SETTLE.
measure_phase() { # title
  sleep "$settle"
  local windows t0 w0 t1 w1
  windows=$(shown_windows)
  thread_switches "$app_pid" >"$work/threads0"
  t0=$(cpu_ticks "$app_pid"); w0=$(now_ns)
  sleep "$seconds"
  t1=$(cpu_ticks "$app_pid"); w1=$(now_ns)
  thread_switches "$app_pid" >"$work/threads1"
  # The schedstat figure sums the threads alive at the end (a thread pool
  # that lets its threads go would otherwise take their whole lives off it).
  awk -v title="$1" -v windows="$windows" -v t="$((t1 - t0))" -v hz="$ticks_per_second" \
    -v wall="$((w1 - w0))" '
    NR == FNR {woke0[$1] = $2; ran0[$1] = $4; next}
    {
      woke = $2 - woke0[$1]; ran = $4 - ran0[$1]; total += woke; n += ran; threads++
      if (woke <= 0 && ran <= 0) next
      # Threads of one kind (llvmpipe-0, llvmpipe-1, ...) make one line.
      kind = $3; sub(/-?[0-9]+$/, "", kind); if (kind != $3) kind = kind "-*"
      if (!(kind in count)) {low[kind] = woke; high[kind] = woke}
      count[kind]++; w[kind] += woke; r[kind] += ran
      if (woke < low[kind]) low[kind] = woke
      if (woke > high[kind]) high[kind] = woke
    }
    END {
      secs = wall / 1e9
      printf "  %s\n", title
      printf "    Tessilor'"'"'s windows   %s\n", windows
      printf "    CPU (schedstat)      %8.3f %% of a core (%.0f ms in %.1f s)\n", 100 * n / 1e9 / secs, n / 1e6, secs
      printf "    CPU (stat)           %8.3f %% of a core\n", 100 * t / hz / secs
      printf "    wake-ups             %8.1f per second, %d threads\n", total / secs, threads
      kinds = 0
      for (kind in count) order[++kinds] = kind
      # Busiest first: an insertion sort, awk has none of its own.
      for (i = 2; i <= kinds; i++) {
        v = order[i]
        for (j = i - 1; j > 0 && w[order[j]] < w[v]; j--) order[j + 1] = order[j]
        order[j + 1] = v
      }
      for (i = 1; i <= kinds; i++) {
        kind = order[i]
        each = count[kind] == 1 ? "" : sprintf("  %d threads, each %.1f to %.1f", count[kind], low[kind] / secs, high[kind] / secs)
        printf "      %-18s %8.1f wake-ups/s %8.1f ms CPU%s\n", kind, w[kind] / secs, r[kind] / 1e6, each
      }
      if (kinds == 0) print "      no thread woke or ran"
    }' "$work/threads0" "$work/threads1"
}

# The renderer Qt took, as it says in Tessilor's log with QSG_INFO=1.
renderer_named() { # log
  local named loop
  if grep -q 'Loading backend software' "$1"; then
    named="Qt Quick's software backend"
  else
    named="QRhi $(sed -n 's/.*Using QRhi with backend //p' "$1" | head -1)"
    named="$named on $(sed -n 's/.*RENDERER: \(.*\) VERSION:.*/\1/p' "$1" | head -1)"
  fi
  loop=$(grep -m1 -o -E '[a-z]+ render loop' "$1" || true)
  echo "Qt's renderer: $named${loop:+, $loop}"
}

# Which browser, and how to start it on a local page with a profile of its own.
browser=${BROWSER:-}
if [ -z "$browser" ]; then
  for candidate in firefox-esr chromium; do
    if command -v "$candidate" >/dev/null; then browser=$candidate; break; fi
  done
fi
start_browser() { # profile
  mkdir -p "$1"
  printf '<!doctype html><title>A page</title><p>A page off the list.</p>\n' >"$work/page.html"
  case "$browser" in
    firefox*)
      printf '%s\n' 'user_pref("browser.shell.checkDefaultBrowser", false);' \
        'user_pref("browser.startup.homepage_override.mstone", "ignore");' \
        'user_pref("browser.aboutwelcome.enabled", false);' \
        'user_pref("datareporting.policy.dataSubmissionEnabled", false);' \
        'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);' >"$1/user.js"
      setsid "$browser" -profile "$1" -no-remote "file://$work/page.html" >"$work/browser.log" 2>&1 & ;;
    *)
      setsid "$browser" --no-sandbox --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$1" \
        "file://$work/page.html" >"$work/browser.log" 2>&1 & ;;
  esac
  browser_pid=$!
}
# Each sets $xterm_window or $window once that window shows.
xterm_shown() {
  xterm_window=$(xdotool search --onlyvisible --classname "^xterm$" 2>/dev/null | head -1 || true)
  [ -n "$xterm_window" ]
}
# The browser's window, shown or already hidden again by the lockdown.
browser_shown() {
  local class=Navigator
  case "$browser" in chromium*) class=chromium ;; esac
  window=$(xdotool search --classname "^$class\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}

echo "Tessilor in a work block on Xvfb ($SCREEN_SIZE, the private desktop's two screens) with openbox" \
  "and trayer; $(nproc) cores; $seconds s a phase after $settle s to settle"
echo "Store: set up, no question due, one session in a work block (started a minute ago, 3 hours long)" \
  "that allows xterm"
echo "Counted: Tessilor's own process and threads only; what makes the load (an X client that moves" \
  "the window or sets the property, the browser) is not counted"

for renderer in ${RENDERERS:-software opengl}; do
  renderer_backend "$renderer"
  home=$(home_for "$renderer")
  app_id=$(xterm_entry "$home")
  "$store_tool" "$home/data/Tessilor/Tessilor.store" "$app_id" 180

  # Qt names the renderer and render loop it took in the log.
  export QSG_INFO=1
  start_app "$home" "$backend"
  if ! await 600 has_window "Tessilor session" || ! await 100 has_window "Tessilor dim"; then
    echo "work-block-figures: the work block's timer panel and dims never came up" >&2
    cat "$home/app.log" >&2
    exit 1
  fi
  xterm -geometry 80x24+200+150 >/dev/null 2>&1 &
  xterm_pid=$!
  xterm_window=""
  await 100 xterm_shown || {
    echo "work-block-figures: xterm never showed" >&2
    exit 1
  }
  xdotool windowactivate "$xterm_window" 2>/dev/null || true

  echo
  echo "$label"
  echo "  allowed: xterm as \"$app_id\"; $(renderer_named "$home/app.log")"
  measure_phase "1. idle: the dims up, the allowed xterm in front, nothing changing"
  [ "$(map_state "$xterm_window")" = IsViewable ] ||
    echo "    (the xterm is not on screen: the block did not allow it as \"$app_id\")"

  start_load move "$xterm_window"
  measure_phase "2. a window moving: the xterm moved to and fro within the screen"
  stop_load "moves"
  xdotool windowmove "$xterm_window" 200 150 2>/dev/null || true

  start_load property
  measure_phase "3. a root property changing: _TESSILOR_BENCH set on the root window"
  stop_load "changes"
  xprop -root -remove _TESSILOR_BENCH

  if [ -z "$browser" ]; then
    echo "  4. a covered browser in front: skipped, neither firefox-esr nor chromium is installed"
  else
    start_browser "$work/profile-$renderer"
    window=""
    await 600 browser_shown || true
    if [ -z "$window" ]; then
      echo "  4. a covered browser in front: skipped, $browser showed no window within a minute"
    else
      xdotool windowactivate "$window" 2>/dev/null || true
      measure_phase "4. a covered browser in front: $browser, not allowed in the block, on a local page"
      what="the dims"
      has_window "Tessilor site cover" && what="the site cover"
      focus=$(xdotool getwindowfocus 2>/dev/null || true)
      echo "    over the browser     $what; the browser's window is $(map_state "$window" | sed \
        's/IsViewable/on screen/; s/IsUnMapped/hidden (iconified by the lockdown)/; s/IsUnviewable/not viewable/');" \
        "the focus is on $(xdotool getwindowname "$focus" 2>/dev/null || echo "window $focus")"
    fi
    stop_browser
  fi

  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
  stop_app || echo "work-block-figures: Tessilor exited with status $?" >&2
  sleep 1
done
