#!/usr/bin/env bash
# Installs the Debian packages that Tilefall needs to build, test and run. Safe to run again:
# when every package is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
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
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
