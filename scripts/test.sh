#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs every test, then builds the browser game and runs
# its tests in headless Chromium. Windowed tests get a private Xvfb display when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# CI builds with warnings as errors (TILEFALL_WERROR=ON), so a warning never lands.
scripts/build.sh debug -DTILEFALL_WERROR="${TILEFALL_WERROR:-OFF}"

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
. scripts/xvfb.sh
if [ -n "$xvfb_pid" ]; then echo "test: started Xvfb on $DISPLAY"; fi

ctest --preset debug "$@"

# The browser build and its tests in headless Chromium (tests/web/README.md), after the desktop's:
# always without arguments, and with a ctest filter only when TILEFALL_WEB_TESTS=1 asks for them.
web_tests=${TILEFALL_WEB_TESTS:-}
if [ -z "$web_tests" ]; then if [ $# -eq 0 ]; then web_tests=1; else web_tests=0; fi; fi
if [ "$web_tests" = 1 ]; then tests/web/run.sh; fi
