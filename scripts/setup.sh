#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Vardolin.
# Does nothing when everything is already there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libxml2-dev libxslt1-dev libzip-dev zlib1g-dev libxml2-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth python3 python3-olefile
  qt6-qpa-plugins libqt6dbus6 xdg-utils
  libreoffice-writer-nogui poppler-utils qpdf libimage-exiftool-perl
  chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
