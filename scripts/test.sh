#!/usr/bin/env bash
# Sets up (the program's packages and the tests' own), builds and runs every
# test: the fuzz targets briefly, then ctest.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh" -DVARDOLIN_BUILD_BENCH=ON || exit 1
jobs=${VARDOLIN_JOBS:-$(nproc)}

fuzz_status=0
if [ "${VARDOLIN_SKIP_FUZZ:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZERS=ON -DVARDOLIN_BUILD_TESTS=OFF >/dev/null || exit 1
  cmake --build "$here/build-fuzz" --target fuzzers -j "$jobs" || exit 1
  bash "$here/scripts/run_fuzzers.sh" "${VARDOLIN_FUZZ_SECONDS:-20}" || fuzz_status=1
fi

ctest --test-dir "$here/build" --output-on-failure -j "$jobs" --timeout 300
test_status=$?
[ $fuzz_status -eq 0 ] || echo "A fuzz target failed (see above)." >&2
[ $test_status -eq 0 ] && [ $fuzz_status -eq 0 ]
