#!/usr/bin/env bash
# Installs everything tarvi needs on a fresh Debian 12 machine, builds it and
# runs the player on the bundled sample game (headless when there is no display).
#   scripts/bootstrap.sh                 install, build, run the sample
#   scripts/bootstrap.sh --install-only  only install the packages
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  locales xvfb xauth imagemagick python3 python3-pil
  liblnk-utils ccache libpng-dev netpbm xdotool xclip openbox
  libvorbis-dev libasound2-dev
  clang libclang-rt-14-dev liblua5.4-dev
  libcdio-dev libfluidsynth-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev ffmpeg
  stress-ng  # the CPU load the whole suite is run under before a landing
)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--install-only" ] && exit 0

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVI_TESTS=OFF
cmake --build build -j"$(nproc)"

args=(--game-dir build/sample)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then args=(--headless "${args[@]}"); fi
if LANG=ja_JP.UTF-8 ./build/navre "${args[@]}"; then
  echo "bootstrap: the sample game ran to its end (build/sample)."
else
  status=$?
  echo "bootstrap: the sample game failed with status $status." >&2
  exit "$status"
fi
