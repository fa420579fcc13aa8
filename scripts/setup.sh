#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and run Vardolin
# (`setup.sh program`), or to build and run its tests, benchmarks and fuzz
# targets too (`setup.sh`, or `setup.sh tests`). Does nothing when everything
# asked for is already there; a user who is not root is refused only when a
# package asked for is missing.
set -euo pipefail
what=${1:-tests}
case $what in
  program | tests) ;;
  *) echo "Usage: setup.sh [program|tests]" >&2; exit 2 ;;
esac
# What the program needs to build and to run: the compiler and build tools,
# Qt and the libraries it links, the platform plugins of its window, the
# virtual X server run.sh starts it in when there is no display, and the
# desktop's opener it hands documents to.
program_packages=(
  cmake g++ pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libxml2-dev libxslt1-dev libzip-dev zlib1g-dev
  qt6-qpa-plugins libqt6dbus6
  xvfb xauth xdg-utils
)
# What only the tests, the benchmarks and the fuzz targets need: the test and
# benchmark libraries, clang, the layering check's Python, and the outside
# tools the tests check against (XML checker, PDF and image tools, the office
# suite, a browser, a property-set reader).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  python3 python3-olefile libxml2-utils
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
if [ "$what" = program ]; then
  install_missing "${program_packages[@]}"
  exit 0
fi
install_missing "${program_packages[@]}" "${test_packages[@]}"
# The fuzz build links clang's sanitizer and fuzzer runtimes, whose package is
# named after clang's major version and only recommended by clang's own: take
# the one of the clang installed (14 on Debian 12).
clang_major=$(clang --version | sed -n 's/^.*clang version \([0-9][0-9]*\).*$/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "Cannot tell the version of clang from: $(clang --version | head -n 1)" >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
