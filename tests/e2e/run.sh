#!/usr/bin/env bash
# The real window under a virtual X server: drag a piece with a real X pointer, check the
# pixels, close the window, check the game was saved. Run by scripts/test after the unit tests.
set -euo pipefail
root=${BRIXA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${BRIXA_DEBUG_DIR:-$root/build/debug}
# With the renderer the program picks (software under a virtual X server), then with the GPU
# renderer where SDL can make one (there, Mesa's software OpenGL).
python3 "$root/tests/e2e/window_test.py" --brixa "$build/src/app/brixa" --renderer auto
python3 "$root/tests/e2e/ads_window_test.py" --brixa "$build/src/app/brixa"
python3 "$root/tests/e2e/replay_window_test.py" --brixa "$build/src/app/brixa"
if SDL_VIDEODRIVER= python3 -c 'import ctypes.util, sys; sys.exit(0 if ctypes.util.find_library("GL") or ctypes.util.find_library("GLX") else 1)'; then
  python3 "$root/tests/e2e/window_test.py" --brixa "$build/src/app/brixa" --renderer gpu
else
  echo "window test: no OpenGL library, the GPU renderer run is skipped"
fi
