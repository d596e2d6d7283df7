#!/usr/bin/env bash
# The game in headless Chromium: builds the web page (preset `web`), installs the test's
# driver (puppeteer-core, with no browser download: the system's Chromium is used) and runs
# tests/web/browser_test.cjs and tests/web/phone_test.cjs against the page served on 127.0.0.1. Skipped, with the reason,
# when this machine cannot make the web build or has no Chromium. Run by scripts/test.
set -euo pipefail
root=${BRIXA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

skip() {
  echo "browser test: SKIPPED: $1"
  exit 0
}
command -v em++ >/dev/null 2>&1 || skip "no emscripten (Debian package emscripten) on this machine"
[[ -f /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake ]] ||
  skip "emscripten's CMake toolchain file is missing"
chromium=${BRIXA_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[[ -n "$chromium" ]] || skip "no chromium on PATH (Debian package chromium)"
command -v node >/dev/null 2>&1 || skip "no Node.js"
command -v npm >/dev/null 2>&1 || skip "no npm"

mkdir -p build
if ! cmake --preset web >build/configure-web.log 2>&1; then
  cat build/configure-web.log >&2
  exit 1
fi
cmake --build --preset web -j "${BRIXA_JOBS:-8}"

# The driver, exactly as locked; installed again only when the lock file changed.
stamp=tests/web/node_modules/.brixa-lock
if [[ ! -f $stamp ]] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi
BRIXA_CHROMIUM=$chromium node tests/web/browser_test.cjs --page build/web/web --tests build/web/web-tests
# The page as a phone's app: installable, offline, touch, storage full or refused, landscape,
# and an update to the same page built with another id (build/web/web-update).
BRIXA_CHROMIUM=$chromium node tests/web/phone_test.cjs --page build/web/web --update build/web/web-update
