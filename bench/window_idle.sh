#!/usr/bin/env bash
# Whole-process cost of the game window idling for 10 seconds under a virtual X server:
# CPU seconds and peak memory from GNU time. Usage: bench/window_idle.sh [path/to/brixa]
# (default: the release build). Needs Xvfb and GNU time (scripts/setup installs both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
brixa=${1:-$root/build/release/src/app/brixa}
seconds=${IDLE_SECONDS:-10}
display=:$((100 + RANDOM % 100))
work=$(mktemp -d)
Xvfb "$display" -screen 0 540x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/bin/time -v "$brixa" --data-dir "$work/data" \
  --seed 1 --screenshot "$work/idle.png" --after "$seconds" >/dev/null 2>"$work/time.txt" || true
user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
sys=$(awk -F': ' '/System time/ {print $2}' "$work/time.txt")
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
echo "idle ${seconds} s: user ${user} s, system ${sys} s, wall ${wall}, peak memory $((rss / 1024)) MiB"
