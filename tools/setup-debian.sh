#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the game needs.
# Quiet when everything is already there; run as root (or through sudo).
set -eu
PACKAGES=(
  build-essential cmake pkg-config git
  libsdl1.2-dev libsdl-mixer1.2-dev libsmpeg-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  zlib1g-dev libx11-dev libxss-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils libgl1-mesa-dri xdotool
  libfreetype-dev fonts-dejavu-core
  espeak-ng sox ffmpeg
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
