#!/usr/bin/env bash
# Runs the browser tests: puppeteer-core from npm at the version package-lock.json pins (into
# tests/web/node_modules, once; it never downloads a browser), the browser build (scripts/web.sh
# --build-only, cached), then every tests/web/*.test.js, or those named, in Debian's headless
# Chromium. The seeded-frame test compares with the desktop debug build under a display.
#
#   tests/web/run.sh                          # every browser test
#   tests/web/run.sh tests/web/menu.test.js   # one of them
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1
if [ ! -f tests/web/node_modules/.package-lock.json ] || [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  echo "web tests: installing puppeteer-core from npm (tests/web/node_modules)"
  if ! (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >build/web-npm.log 2>&1; then
    cat build/web-npm.log >&2
    echo "web tests: npm ci failed" >&2
    exit 1
  fi
fi
if [ "${TILEFALL_WEB_SKIP_BUILD:-0}" != 1 ]; then scripts/web.sh --build-only; fi
tests=("$@")
if [ ${#tests[@]} -eq 0 ]; then mapfile -t tests < <(ls tests/web/*.test.js); fi
node --test --test-concurrency=1 "${tests[@]}"
echo "web tests: passed in $((SECONDS - start)) s"
