#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running arbook need.
# Idempotent: when everything is already there it returns after one dpkg query.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libglm-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libcurl4-openssl-dev libsqlite3-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-features2d-dev libopencv-calib3d-dev libopencv-video-dev libopencv-videoio-dev libopencv-imgcodecs-dev
  xdg-utils
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri xvfb xauth libpng-dev libfreetype-dev libharfbuzz-dev fonts-noto-core fonts-noto-cjk
  libtinygltf-dev libstb-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg espeak-ng
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (or install: ${missing[*]})" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
