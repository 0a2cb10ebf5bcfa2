#!/usr/bin/env bash
# Builds the release build and writes the gallery of docs/screenshots/ from one seeded session of
# the driver in a window: the menu, a battle at 5, 30 and 55 s, the victory, a fall off the floor,
# the defeat it brings and the ranking board after it; then the menu and a battle at 5 s on each
# phone and tablet screen the game is made for, with its safe area, drawn on OpenGL ES as a phone
# draws them (phone_<size>_menu.png, phone_<size>_battle.png). Starts a private Xvfb display when
# none is given.
#
#   scripts/screenshots.sh [OUTPUT_DIR]     (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ -z "${TILEFALL_SKIP_BUILD:-}" ]; then
  scripts/setup.sh
  scripts/build.sh release
fi
game="${TILEFALL_GAME:-build/release/app/tilefall}"

xvfb_pid=""
settings=$(mktemp -d)
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$settings"
}
trap cleanup EXIT
. scripts/xvfb.sh

shot() { printf '{"cmd":"screenshot","file":"%s/%s.png"}\n' "$out" "$1"; }
# Frames of 1/60 s: N seconds are 60 N frames.
step() { printf '{"cmd":"step","frames":%d,"dt":0.0166667}\n' "$(($1 * 60))"; }
alone='{"cmd":"set","path":"InGameManager","component":"InGameManager","field":"Targets","value":["Player"]}'

requests() {
  printf '%s\n' "{\"cmd\":\"configure\",\"seed\":7,\"settings_dir\":\"$settings\",\"ads\":\"off\"}"
  # The menu on a first start.
  printf '%s\n' '{"cmd":"load","scene":"Main"}'
  step 2
  shot menu
  # A battle as the bots play it, the player standing still; everyone is made hardy enough that
  # only falls end it, so that the last small floor still has combatants on it at 55 s.
  printf '%s\n' '{"cmd":"load","scene":"SampleScene"}'
  printf '%s\n' '{"cmd":"set","path":"Player","component":"PlayerMovement","field":"HealthCount","value":1000}'
  for bot in 1 2 3 4 5 6 7; do
    printf '{"cmd":"set","path":"Bot%d","component":"AIMovement","field":"HealthCount","value":1000}\n' "$bot"
  done
  step 5; shot battle_5s
  step 25; shot battle_30s
  step 25; shot battle_55s
  # The victory: the bots taken away and the player left alone in the registry.
  printf '%s\n' '{"cmd":"load","scene":"SampleScene"}'
  step 4
  for bot in 1 2 3 4 5 6 7; do printf '{"cmd":"destroy","path":"Bot%d"}\n' "$bot"; done
  printf '%s\n' "$alone"
  step 3; shot victory
  # A defeat: the player runs off the front edge and falls (its puff, the view staying up while
  # the body tumbles away), the defeat panel drops in, and the board follows the countdown.
  printf '%s\n' '{"cmd":"load","scene":"SampleScene"}'
  step 3
  printf '%s\n' '{"cmd":"steer","x":0,"y":-1}'
  printf '{"cmd":"step","frames":%d,"dt":0.0166667}\n' 130
  shot fall
  printf '%s\n' '{"cmd":"steer","x":0,"y":0}'
  step 3; shot defeat
  step 15; shot board  # the rows above the player fill in one by one
}

replies=$(requests | "$game" --driver --window --quiet 2>/dev/null)
if grep -q '"ok":false' <<<"$replies"; then
  grep '"ok":false' <<<"$replies" >&2
  echo "screenshots: the driver refused a request" >&2
  exit 1
fi
# The phone screens: 16:9 phones have no insets; taller ones a notch and a gesture bar, the tallest
# rounded corners too; the tablet its status and navigation bars (left, top, right, bottom, pixels).
while read -r size insets; do
  for scene in Main SampleScene; do
    case "$scene" in Main) what=menu frames=150 ;; *) what=battle frames=300 ;; esac
    "$game" --quiet --gles --seed 7 --settings-dir "$settings" --scene "$scene" --size "$size" \
      --safe-area "$insets" --frames "$frames" --screenshot "$out/phone_${size}_$what.png" >/dev/null 2>&1
  done
done <<'SIZES'
720x1280 0,0,0,0
1080x1920 0,0,0,0
1080x2340 0,110,0,60
1440x3200 40,150,40,84
1536x2048 0,48,0,40
SIZES

ls "$out"/*.png
