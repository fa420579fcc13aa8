#!/usr/bin/env bash
# Configures and builds Vardolin in build/ (set-up first).
# Usage: build.sh [-DOPTION=VALUE ...] [TARGET ...]   (VARDOLIN_JOBS=N limits parallel jobs)
# The -D options go to the configuration; with targets named, only those (and
# what they need) are built, else everything, the tests included.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
jobs=${VARDOLIN_JOBS:-$(nproc)}
options=()
targets=()
for arg in "$@"; do
  case $arg in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$here/build" -j "$jobs" "${targets[@]}"
