#!/usr/bin/env bash
# Installs the packages the build and the tests need, only when one is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build make pkg-config ccache
  qt6-base-dev libgl-dev qt6-pdf-dev qt6-multimedia-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev
  fonts-dejavu-core fonts-wqy-microhei tzdata  # Chinese, Japanese and Korean names show as text, not boxes
  xvfb openbox xdotool x11-utils
  openssl clang libclang-rt-14-dev
  dbus-daemon dbus-bin
  xdg-utils  # links, mail and files open through the desktop's opener (xdg-open)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
