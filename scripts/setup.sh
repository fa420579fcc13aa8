#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Vardolin.
# Does nothing when everything is already there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libxml2-dev libxslt1-dev libzip-dev zlib1g-dev libxml2-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  xvfb xauth python3 python3-olefile
  qt6-qpa-plugins libqt6dbus6 xdg-utils
  libreoffice-writer-nogui poppler-utils qpdf libimage-exiftool-perl
  chromium
)
updated=0
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ $updated -eq 0 ]; then
    apt-get update -qq
    updated=1
  fi
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
install_missing "${packages[@]}"
# The fuzz build links clang's sanitizer and fuzzer runtimes, whose package is
# named after clang's major version and only recommended by clang's own: take
# the one of the clang installed (14 on Debian 12).
clang_major=$(clang --version | sed -n 's/^.*clang version \([0-9][0-9]*\).*$/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "Cannot tell the version of clang from: $(clang --version | head -n 1)" >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
