#!/usr/bin/env bash
# Real drawn frames of the game window while a real X pointer drags a piece over the board
# (Xvfb): CPU of the whole process per presented frame and heap allocations per presented
# frame, counted at malloc level in every thread and library by a preloaded counter; medians
# of RUNS runs (3). Usage: bench/window_drag.sh [BRIXA [ARGS...]] (default: the release build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then set -- "$root/build/release/src/app/brixa"; fi
exec python3 "$root/bench/window_bench.py" --runs "${RUNS:-3}" --only drag -- "$@"
