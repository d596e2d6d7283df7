#!/usr/bin/env bash
# The game window's start-up and steady idle under a virtual X server, beside the bare window,
# with a sound device and without one: exec to the first presented frame, CPU of the first 3
# seconds, CPU share and wake-ups a second on the still main menu from 13 s after launch for
# IDLE_SECONDS s (10 by default); medians of RUNS rounds (5). Usage:
# bench/window_idle.sh [BRIXA [ARGS...]] (default: the release build). bench/window_bench.py
# measures all of it, the whole session too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then set -- "$root/build/release/src/app/brixa"; fi
exec python3 "$root/bench/window_bench.py" --rounds "${RUNS:-5}" --only start,idle -- \
  "$root/build/release/bench/bare_window" , "$@"
