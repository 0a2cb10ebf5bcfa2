#!/usr/bin/env bash
# Installs the Debian packages that Tilefall needs to build, test and run. Safe to run again:
# when every package is present it only checks and returns. What apt-get and dpkg print is kept
# in build/setup.log and shown only when the installation fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev libutfcpp-dev libstb-dev libfmt-dev libtweeny-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri mesa-utils xvfb xauth
  fonts-nanum fonts-symbola fonts-dejavu-core famfamfam-flag-png
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed" >&2
  exit 0
fi

mkdir -p build
log=build/setup.log
echo "setup: installing ${#missing[@]} packages (${missing[*]}); apt-get's output goes to $log" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo_cmd[@]}" apt-get update -q && \
       "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "setup: installing the packages failed; the last lines of $log are above" >&2
  exit 1
fi
echo "setup: installed" >&2
