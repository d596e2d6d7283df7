#!/usr/bin/env bash
# A whole window session (menu, a piece dragged over the board by a real X pointer, the pause
# panel, the item popup, the end panel) under Xvfb: CPU of the whole process and heap
# allocations per presented frame while dragging, and the session's peak memory, beside the
# bare window; medians of RUNS rounds (5). Usage: bench/window_drag.sh [BRIXA [ARGS...]]
# (default: the release build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then set -- "$root/build/release/src/app/brixa"; fi
exec python3 "$root/bench/window_bench.py" --rounds "${RUNS:-5}" --only session -- \
  "$root/build/release/bench/bare_window" , "$@"
