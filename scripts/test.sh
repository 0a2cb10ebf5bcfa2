#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs every test. Windowed tests get a private Xvfb
# display when none is given.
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
