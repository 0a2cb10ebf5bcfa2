#!/usr/bin/env bash
# Configures and builds one preset, showing a line for each stage and ninja's progress in tenths
# rather than every compile line; when the build fails it shows the failing commands and the
# compiler's errors, and exits non-zero. The whole output is kept in build/<preset>.log.
#   scripts/build.sh PRESET [cmake -D options...]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?"usage: scripts/build.sh PRESET [-DNAME=VALUE ...]"}
shift
mkdir -p build
log="build/$preset.log"

echo "build: configuring $preset" >&2
if ! cmake --preset "$preset" "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "build: configuring $preset failed (the whole output is in $log)" >&2
  exit 1
fi

echo "build: compiling $preset with ${TILEFALL_JOBS:-$(nproc)} jobs" >&2
set +e
cmake --build --preset "$preset" -j "${TILEFALL_JOBS:-$(nproc)}" 2>&1 | tee -a "$log" | awk '
  # ninja writes "[done/total] what"; show one line at each tenth of the way.
  match($0, /^\[[0-9]+\/[0-9]+\]/) {
    split(substr($0, 2, RLENGTH - 2), n, "/")
    tenth = int(10 * n[1] / n[2])
    if (tenth > shown) { shown = tenth; printf "build: [%d/%d] %d%%\n", n[1], n[2], 10 * tenth > "/dev/stderr" }
    next
  }
  # A warning is shown as it comes; errors are shown whole once the build has stopped.
  /warning:/ { print > "/dev/stderr" }
'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "build: the $preset build failed; the compiler said:" >&2
  # From the first failing command on, everything ninja printed is the compiler's error output.
  sed -n '/^FAILED:/,$p' "$log" | grep -v '^\[[0-9]*/[0-9]*\]' | head -n 200 >&2
  echo "build: the whole output is in $log" >&2
  exit 1
fi
echo "build: $preset is up to date" >&2
