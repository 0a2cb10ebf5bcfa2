#!/usr/bin/env bash
# Sets up, builds the release build and starts the game. Arguments go to the game
# (for example --headless, --seed 7, --settings-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release
exec build/release/app/tilefall "$@"
