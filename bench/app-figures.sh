#!/usr/bin/env bash
# Figures of the running application on a private X11 desktop (Xvfb, openbox,
# a private session bus, through tools/desktop-tests.sh) with a system tray
# (trayer, an XEmbed tray: the kind Qt's QSystemTrayIcon docks into on X11 when
# no StatusNotifierWatcher is on the bus). Run by hand, not by ctest:
#
#   bench/app-figures.sh [BINARY] [IDLE_SECONDS]
#
# BINARY defaults to build/src/tessilor, IDLE_SECONDS to 60. For each renderer
# of RENDERERS ("software", Qt Quick's software renderer, by default; "software
# opengl" adds OpenGL through Mesa's llvmpipe) it
#   1. starts Tessilor with a private HOME holding a store where onboarding is
#      done and ten enabled decks of 500 new cards wait (nothing due before the
#      first rung's minutes: Tessilor only sits in the tray),
#   2. measures start to tray item: from the start of the process until its
#      window is embedded in the tray, as the X server reports it to
#      tessilor_tray_watch (target < 200 ms; STARTS=N starts it N times in a
#      row and gives the median, the floors then take as many), and beside it
#      the floors: a program that loads the same Qt libraries and does nothing,
#      and the same program showing only a tray icon (start to docked), with
#      the machine's load average,
#   3. lets it idle in the tray for IDLE_SECONDS and reads the CPU time
#      (/proc/PID/stat utime+stime, and the threads' schedstat run time in ns)
#      and the wake-ups: the context switches (voluntary + nonvoluntary) summed
#      over /proc/PID/task/*/status, and per thread (targets < 0.05 % of a
#      core, < 0.2 wake-ups a second),
#   4. reads the proportional memory (< 60 MB) and the private dirty memory
#      from /proc/PID/smaps_rollup,
#   5. opens the main window (a second start hands over to the running one),
#      visits every section of the sidebar (ROWS: which rows, from the top;
#      ROWS=" " none; OPEN_FILE=<file> hands the second start a file to import;
#      KEYS="..." then types these xdotool key names into the window, e.g. the
#      Tabs and the Space that open the calendar's session editor),
#      closes the window, waits 35 s for Qt's caches to expire, and measures
#      steps 3 and 4 again (targets: the same idle CPU, PSS within 15 MB of the
#      first), beside the floor: what a bare Qt Quick window leaves behind once
#      opened, drawn and dropped (tessilor_load_floor --window; under OpenGL
#      that is what the GL driver keeps once loaded),
#   6. with STRACE=1, counts the system calls of a further idle stretch
#      (strace -f -c) to show what wakes it; THREADS=1 lists the threads at
#      each measure; SMAPS=N lists the N mappings whose memory changed most
#      between the two measures (glibc's thread arenas by address), with the
#      totals of file-backed and anonymous memory,
#   7. opens the main window once more and times the reopening (from the
#      second start until the window is on screen) beside the first opening.
# SHOTS=<folder> keeps screenshots of the open window and of the reopened one.
# Needs trayer, xdotool and wmctrl (apt-get install trayer xdotool wmctrl)
# besides what tools/setup.sh installs.
set -eu # no pipefail: the early exits of grep -q and awk are expected

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/src/tessilor}
idle=${2:-60}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

figures_name=app-figures
# shellcheck source=bench/figures-common.sh
. "$root/bench/figures-common.sh"
figures_on_private_desktop "trayer xdotool wmctrl" "$binary" "$idle"

work=$(mktemp -d)
tray_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$tray_pid" ]; then kill "$tray_pid" 2>/dev/null || true; wait "$tray_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_tray

# Watches the tray for a window of a class to dock (tessilor_tray_watch, which
# waits for the X server's event: polling the tray's tree would keep the X
# server busy and slow the very start it times); returns once it listens.
watch_tray() { # class
  local ready
  coproc TRAY_WATCH { "$watch" "$tray_window" "$1" 20000; }
  read -r ready <&"${TRAY_WATCH[0]}"
}

# Sets $docked_after to the milliseconds from START (ns) until the watched
# window docked; empty when it never did.
await_docking() { # start
  local at=""
  read -r at <&"${TRAY_WATCH[0]}" || true
  wait "$TRAY_WATCH_PID" 2>/dev/null || true
  docked_after=""
  [ -n "$at" ] && docked_after=$(((at - $1) / 1000000))
  true
}

# Milliseconds from the start of the floor's bare tray item (tessilor_load_floor
# --tray) until it is docked; empty when it never docks.
floor_docked_after() {
  local start pid
  watch_tray TessilorFloor
  start=$(now_ns)
  "$floor" --tray >/dev/null 2>&1 &
  pid=$!
  await_docking "$start"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.3
  echo "$docked_after"
}

# Onboarding done, as after a user's first launch, and ten enabled decks of
# 500 new cards each (rows as the store writes them: dates in ms since 1970,
# lists as compact JSON).
fill_store() { # store
  python3 - "$1" <<'PY'
import json, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
db.execute('UPDATE "AppSettings" SET "onboardingDone" = 1, "accessibilityExplained" = 1')
now = int(time.time() * 1000)
distant_past = -62135596800000  # 0001-01-01T00:00:00Z
for d in range(10):
    deck_id = "figures-%d" % d
    cursor = db.execute(
        'INSERT INTO "Deck" ("id", "name", "kind", "unitLabel", "promptFont", "currentUnitIndex",'
        ' "mixWeight", "enabled", "answerModeRaw", "importedAt", "updatedAt", "colorHex",'
        ' "groupsData") VALUES (?, ?, ?, ?, NULL, 1, 1.0, 1, ?, ?, ?, ?, NULL)',
        (deck_id, "Figures %d" % d, "vocabulary", "Week", "typed", now, now, "#5B3A6E"))
    deck_pk = cursor.lastrowid
    key_prefix = "%d:%s/" % (len(deck_id), deck_id)
    db.executemany(
        'INSERT INTO "Card" ("key", "cardID", "deckID", "unitIndex", "prompt", "acceptedAnswers",'
        ' "distractors", "hint", "tags", "fsrsStatus", "fsrsDue", "fsrsStability",'
        ' "fsrsDifficulty", "fsrsElapsedDays", "fsrsScheduledDays", "fsrsReps", "fsrsLapses",'
        ' "fsrsLastReview", "seen", "correct", "missed", "streak", "lastMissedAt",'
        ' "lastCorrectAt", "deck") VALUES (?, ?, ?, 1, ?, ?, NULL, NULL, ?, ?, ?, 0, 0, 0, 0,'
        ' 0, 0, NULL, 0, 0, 0, 0, NULL, NULL, ?)',
        [(key_prefix + str(c), str(c), deck_id, "Prompt %d of deck %d" % (c, d),
          json.dumps(["answer %d" % c], separators=(",", ":")).encode(), b"[]", "new",
          distant_past, deck_pk) for c in range(500)])
db.commit()
PY
}

# Opens the main window the way a second start does; its id goes into
# $window and the milliseconds from the second start until it is on screen
# into $opened_after.
open_main_window() { # home, renderer
  local start
  start=$(now_ns)
  run_in "$1" "$2" "$binary" ${OPEN_FILE:+"$OPEN_FILE"} >>"$1/second.log" 2>&1
  window=""
  for _ in $(seq 1000); do
    window=$(xdotool search --onlyvisible --name '^Tessilor$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.01
  done
  if [ -z "$window" ]; then
    echo "app-figures: the main window did not open" >&2
    return 1
  fi
  opened_after=$((($(now_ns) - start) / 1000000))
}

# Opens the main window, clicks each sidebar row (the rows sit below one
# another at the window's left), waits for each page to be drawn, and closes
# the window through the window manager.
visit_main_window() { # home, renderer
  open_main_window "$1" "$2"
  sleep 2
  local row
  for row in ${ROWS:-0 1 2 3 4 0}; do
    xdotool mousemove --window "$window" 110 $((sidebar_top + row * sidebar_step)) click 1
    sleep 2
  done
  if [ -n "${KEYS:-}" ]; then
    # shellcheck disable=SC2086 # one key name per word
    xdotool key --delay 60 $KEYS
    sleep 2
  fi
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/main-$2.png"
  wmctrl -i -c "$window"
  sleep 1
}

# The N mappings whose memory changed most between two copies of
# /proc/PID/smaps, in kB; anonymous mappings inside one of glibc's 64 MB
# aligned heaps count as that thread arena.
smaps_diff() { # before, after, N
  python3 - "$@" <<'PY'
import re, sys

def read(path):
    groups, key, arena = {}, None, None
    with open(path) as f:
        for line in f:
            m = re.match(r'^([0-9a-f]+)-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$', line)
            if m:
                start, name = int(m.group(1), 16), m.group(2).strip()
                if start % (64 << 20) == 0 and not name:
                    arena = start
                if name:
                    key = name
                elif arena is not None and start < arena + (64 << 20):
                    key = 'arena@%x' % arena
                else:
                    key = '[anon]'
                continue
            m = re.match(r'^(Pss|Private_Dirty|Private_Clean):\s+(\d+) kB', line)
            if m and key is not None:
                group = groups.setdefault(key, {})
                group[m.group(1)] = group.get(m.group(1), 0) + int(m.group(2))
    return groups

before, after = read(sys.argv[1]), read(sys.argv[2])
def delta(key, field):
    return after.get(key, {}).get(field, 0) - before.get(key, {}).get(field, 0)
def total(field, keep):
    return sum(delta(key, field) for key in set(before) | set(after) if keep(key))
print('  memory that changed, kB          PSS  private dirty  private clean')
for key in sorted(set(before) | set(after), key=lambda k: -abs(delta(k, 'Pss')))[:int(sys.argv[3])]:
    print('    %-28s %+9d %+14d %+14d' % (key.rsplit('/', 1)[-1][-28:], delta(key, 'Pss'),
                                          delta(key, 'Private_Dirty'), delta(key, 'Private_Clean')))
is_file = lambda key: key.startswith('/')
print('    files %+d kB PSS (clean: %+d); anonymous %+d kB private dirty (heap %+d, arenas %+d)' % (
    total('Pss', is_file), total('Private_Clean', is_file),
    total('Private_Dirty', lambda k: not is_file(k)), total('Private_Dirty', lambda k: k == '[heap]'),
    total('Private_Dirty', lambda k: k.startswith('arena@'))))
PY
}

# Where the sidebar's rows are, in the window's pixels.
sidebar_top=${SIDEBAR_TOP:-96}
sidebar_step=${SIDEBAR_STEP:-43}

# Idle figures of the running application: CPU, wake-ups (with the threads
# that woke), PSS in kB into the variable named by $2.
measure_idle() { # title, pss variable
  sleep 5 # settles
  thread_switches "$app_pid" >"$work/threads0"
  local t0 n0 w0 t1 n1 w1 pss private dirty threads
  t0=$(cpu_ticks "$app_pid"); n0=$(run_ns "$app_pid"); w0=$(now_ns)
  sleep "$idle"
  t1=$(cpu_ticks "$app_pid"); n1=$(run_ns "$app_pid"); w1=$(now_ns)
  thread_switches "$app_pid" >"$work/threads1"
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$app_pid/smaps_rollup")
  [ -n "${SMAPS:-}" ] && cat "/proc/$app_pid/smaps" >"$work/smaps-$2"
  private=$(awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' "/proc/$app_pid/smaps_rollup")
  dirty=$(awk '/^Private_Dirty:/ {print $2}' "/proc/$app_pid/smaps_rollup")
  threads=$(ls "/proc/$app_pid/task" | wc -l)
  [ -n "${THREADS:-}" ] && cat /proc/"$app_pid"/task/*/comm | sort | uniq -c | tr '\n' ' ' && echo
  printf -v "$2" '%s' "$pss"
  printf -v "$2_dirty" '%s' "$dirty"
  awk -v title="$1" -v t="$((t1 - t0))" -v hz="$ticks_per_second" -v n="$((n1 - n0))" \
    -v wall="$((w1 - w0))" -v pss="$pss" -v private="$private" -v dirty="$dirty" \
    -v threads="$threads" '
    NR == FNR {before[$1] = $2; next}
    {woke = $2 - before[$1]; total += woke; if (woke > 0) who = who sprintf(" %s %d", $3, woke)}
    END {
      secs = wall / 1e9
      printf "  %s\n", title
      printf "    idle CPU (stat)      %8.4f %% of a core (target < 0.05 %%)\n", 100 * t / hz / secs
      printf "    idle CPU (schedstat) %8.4f %% of a core\n", 100 * n / 1e9 / secs
      printf "    wake-ups             %8.3f per second (target < 0.2), %d threads\n", total / secs, threads
      printf "    threads that woke   %s\n", (who == "" ? " none" : who)
      printf "    PSS                  %8.1f MB         (target < 60 MB)\n", pss / 1024
      printf "    private (USS)        %8.1f MB\n", private / 1024
      printf "    private dirty        %8.1f MB\n", dirty / 1024
    }' "$work/threads0" "$work/threads1"
}

# The floor under the start: the same Qt libraries loaded by a program that
# does nothing (built beside the benchmarks).
floor=$(dirname "$binary")/../bench/tessilor_load_floor
watch=$(dirname "$binary")/../bench/tessilor_tray_watch
cores=$(nproc)
echo "Tessilor figures on Xvfb with openbox and trayer; $cores cores; idle ${idle} s"
echo "Store: ten enabled decks of 500 new cards, onboarding done, nothing due"

for renderer in ${RENDERERS:-software}; do
  renderer_backend "$renderer"
  home=$(home_for "$renderer")

  # A first start makes the store.
  start_app "$home" "$backend"
  store=$home/data/Tessilor/Tessilor.store
  for _ in $(seq 200); do [ -S "$home/run/tessilor.socket" ] && break; sleep 0.05; done
  sleep 1
  stop_app
  fill_store "$store"

  # STARTS starts in a row (the last one stays for the idle figures): the
  # median says more than one start on a busy machine.
  starts=${STARTS:-1}
  : >"$work/starts"
  for attempt in $(seq "$starts"); do
    [ "$attempt" -gt 1 ] && { stop_app; sleep 0.3; }
    watch_tray Tessilor
    start=$(now_ns)
    start_app "$home" "$backend"
    await_docking "$start"
    if [ -z "$docked_after" ]; then
      echo "app-figures: Tessilor's item never appeared in the tray" >&2
      cat "$home/app.log" >&2
      exit 1
    fi
    echo "$docked_after" >>"$work/starts"
  done
  # The median of a list of numbers, one a line (the lower middle of an even count).
  median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  floor_runs=$((starts > 5 ? starts : 5))

  echo
  echo "$label"
  if [ "$starts" -gt 1 ]; then
    printf "  start to tray item     %6d ms          (target < 200 ms; median of %d starts: %s)\n" \
      "$(median <"$work/starts")" "$starts" "$(sort -n "$work/starts" | tr '\n' ' ' | sed 's/ $//')"
  else
    printf "  start to tray item     %6d ms          (target < 200 ms)\n" "$docked_after"
  fi
  if [ -x "$floor" ]; then
    printf "  Qt's libraries alone   %6d ms          (median of %d: start to exit of a program that\n" \
      "$(for _ in $(seq "$floor_runs"); do s=$(now_ns); "$floor"; echo $((($(now_ns) - s) / 1000000)); done | median)" \
      "$floor_runs"
    echo "                                          loads them and does nothing)"
    printf "  a bare Qt tray item    %6s ms          (median of %d: start to docked of a program that\n" \
      "$(for _ in $(seq "$floor_runs"); do floor_docked_after; done | median)" "$floor_runs"
    echo "                                          shows only a tray icon)"
    printf "  load while starting    %6s             (the load average over the last minute)\n" \
      "$(cut -d' ' -f1 /proc/loadavg)"
  fi
  measure_idle "in the tray" pss_first
  visit_main_window "$home" "$backend"
  first_opened_after=$opened_after
  # Qt's own pixmap and font caches and its thread pool let go of what the
  # window used within 30 s; the tray's figures are those after that.
  sleep 35
  measure_idle "in the tray after the main window's sections" pss_after
  awk -v a="$pss_first" -v b="$pss_after" 'BEGIN {
    printf "  PSS after the window   %+8.1f MB         (target < +15 MB)\n", (b - a) / 1024 }'
  awk -v a="$pss_first_dirty" -v b="$pss_after_dirty" 'BEGIN {
    printf "  private dirty after it %+8.1f MB\n", (b - a) / 1024 }'
  if [ -x "$floor" ]; then
    # What a plain Qt Quick window, opened and dropped, leaves behind in the
    # same renderer: under OpenGL, what the GL driver keeps once loaded.
    read -r floor_kb floor_threads < <(
      [ -z "$backend" ] && unset QT_XCB_GL_INTEGRATION
      QT_QUICK_BACKEND="$backend" "$floor" --window 2>/dev/null |
        awk '{kb[$1] = $2; n[$1] = $3} END {print kb["after"] - kb["before"], n["after"] - n["before"]}')
    awk -v f="$floor_kb" -v n="$floor_threads" 'BEGIN {
      printf "  a bare Qt Quick window %+8.1f MB, %+d threads (left behind by a program that opens\n", f / 1024, n
      print  "                                          one, draws it and drops it: the floor)" }'
    awk -v a="$pss_first" -v b="$pss_after" -v f="$floor_kb" 'BEGIN {
      printf "  PSS after it, past that %+7.1f MB\n", (b - a - f) / 1024 }'
  fi
  [ -n "${SMAPS:-}" ] && smaps_diff "$work/smaps-pss_first" "$work/smaps-pss_after" "$SMAPS"

  if [ "${STRACE:-0}" = 1 ] && command -v strace >/dev/null; then
    echo "  system calls over ${idle} s of idle (strace -f -c):"
    timeout -s INT "$idle" strace -f -c -p "$app_pid" -o "$work/strace.txt" 2>/dev/null || true
    sed 's/^/    /' "$work/strace.txt" | head -25
  fi
  # The window kept from the first opening shows again, drawn anew.
  open_main_window "$home" "$backend"
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/reopened-$renderer.png"
  printf "  main window opens      %6d ms          (the first time: %d ms; from the second start\n" \
    "$opened_after" "$first_opened_after"
  echo "                                          until the window is on screen)"
  wmctrl -i -c "$window"
  sleep 2
  stop_app || echo "app-figures: Tessilor exited with status $?" >&2
done
