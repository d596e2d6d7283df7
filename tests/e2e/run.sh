#!/usr/bin/env bash
# The real window under a virtual X server: drag a piece with a real X pointer, check the
# pixels, close the window, check the game was saved. Run by scripts/test after the unit tests.
set -euo pipefail
root=${BRIXA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${BRIXA_DEBUG_DIR:-$root/build/debug}
python3 "$root/tests/e2e/window_test.py" --brixa "$build/src/app/brixa"
python3 "$root/tests/e2e/ads_window_test.py" --brixa "$build/src/app/brixa"
