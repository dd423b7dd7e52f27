#!/usr/bin/env bash
# Soak: the autopilot plays level after level (result screens, the shop when it can buy, the
# skin reward and chest rooms as they come) for MINUTES, and the game's resident memory is
# printed every INTERVAL seconds. After the warm-up (the first quarter of the time) the memory
# must stay within 5 % of where it stood, or the soak fails. Not part of the test run.
#   tools/soak.sh headless 60        an hour without a window
#   tools/soak.sh window 60          an hour in a window (under Xvfb when there is no display)
#   INTERVAL=60 (default) BUILD=build (default; any folder holding the wobbleway program)
#   SNAPSHOTS=dir   keep the game's memory map (/proc/PID/smaps) at the warm-up and at the end,
#                   to see which mappings grew
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-headless}"
minutes="${2:-60}"
interval="${INTERVAL:-60}"
build="${BUILD:-build}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=(--autoplay --autoplay-runs 1048576 --autoplay-shop --data-dir "$data")
case "$mode" in
  headless) "$build/wobbleway" --headless "${args[@]}" > "$data/runs.jsonl" 2> "$data/log.txt" & ;;
  window)
    export LIBGL_ALWAYS_SOFTWARE=1
    if [ -n "${DISPLAY:-}" ]; then
      "$build/wobbleway" --window 540x960 "${args[@]}" > "$data/runs.jsonl" 2> "$data/log.txt" &
    else
      xvfb-run -a -s "-screen 0 1280x1024x24" "$build/wobbleway" --window 540x960 "${args[@]}" \
        > "$data/runs.jsonl" 2> "$data/log.txt" &
    fi ;;
  *) echo "usage: tools/soak.sh headless|window MINUTES"; exit 2 ;;
esac
launcher=$!
sleep 2
# Under xvfb-run the game is a grandchild: follow the game itself.
pid=$(pgrep -n -P "$launcher" wobbleway || true)
[ -z "$pid" ] && pid=$(pgrep -n -f "^$build/wobbleway.*$data" || echo "$launcher")
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
# Heap and other private memory, files mapped in (libraries, the GL driver), shared memory.
parts() {
  awk '/^RssAnon:/ {a = $2} /^RssFile:/ {f = $2} /^RssShmem:/ {s = $2}
       END {printf "anon %d MB, file %d MB, shmem %d MB", a / 1024, f / 1024, s / 1024}' \
    "/proc/$pid/status" 2>/dev/null || true
}
snapshot() { [ -n "${SNAPSHOTS:-}" ] && mkdir -p "$SNAPSHOTS" && cp "/proc/$pid/smaps" "$SNAPSHOTS/$mode-$1.smaps" || true; }
samples=$(( minutes * 60 / interval ))
warm=$(( samples / 4 ))
base=0
worst=0
echo "soak: $mode for $minutes min, RSS every $interval s (pid $pid)"
for ((i = 1; i <= samples; i++)); do
  sleep "$interval"
  if ! kill -0 "$pid" 2> /dev/null; then
    echo "soak: the game stopped after $((i * interval)) s"; tail -20 "$data/log.txt"; exit 1
  fi
  now=$(rss)
  runs=$(grep -c '"outcome"' "$data/runs.jsonl" || true)
  level=$(grep '"outcome"' "$data/runs.jsonl" | tail -1 | grep -Eo '"level":[0-9]+' | cut -d: -f2 || true)
  if [ "$i" -eq "$warm" ] || [ "$warm" -eq 0 -a "$i" -eq 1 ]; then base=$now; snapshot warm; fi
  [ "$i" -eq "$samples" ] && snapshot end
  note=""
  if [ "$base" -gt 0 ]; then
    pct=$(awk -v a="$now" -v b="$base" 'BEGIN {printf "%+.1f", (a - b) * 100 / b}')
    note=" ($pct % from the warm-up)"
    worst=$(awk -v a="$now" -v b="$base" -v w="$worst" 'BEGIN {d = (a - b) * 100 / b; print (d > w ? d : w)}')
  fi
  echo "soak: $((i * interval / 60)) min $((i * interval % 60)) s: RSS $((now / 1024)) MB ($(parts)), $runs runs, level ${level:-?}$note"
done
kill "$launcher" "$pid" 2> /dev/null || true
wait 2> /dev/null || true
echo "soak: largest growth after the warm-up: $worst %"
awk -v w="$worst" 'BEGIN {exit (w > 5 ? 1 : 0)}' || { echo "soak: memory grew more than 5 %"; exit 1; }
