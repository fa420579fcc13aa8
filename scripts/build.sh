#!/usr/bin/env bash
# Configures and builds Vardolin in build/ (set-up first).
# Usage: build.sh [--program] [-DOPTION=VALUE ...] [TARGET ...]   (VARDOLIN_JOBS=N limits parallel jobs)
# --program sets up and configures for the program alone (no tests, no
# benchmarks, so none of their packages is needed); without it everything is
# set up and the tests are configured too. The -D options go to the
# configuration; with targets named, only those (and what they need) are
# built, else everything configured.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
setup=tests
options=()
targets=()
for arg in "$@"; do
  case $arg in
    --program) setup=program ;;
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done
bash "$here/scripts/setup.sh" "$setup"
# The choice is given each time: build/ keeps its last configuration, and a
# tree configured by run.sh gets its tests back from test.sh.
if [ "$setup" = program ]; then
  options=(-DVARDOLIN_BUILD_TESTS=OFF -DVARDOLIN_BUILD_BENCH=OFF "${options[@]}")
else
  options=(-DVARDOLIN_BUILD_TESTS=ON "${options[@]}")
fi
jobs=${VARDOLIN_JOBS:-$(nproc)}
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$here/build" -j "$jobs" "${targets[@]}"
