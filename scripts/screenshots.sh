#!/usr/bin/env bash
# Takes pictures of the windows for a look by eye, into the given folder
# (default build/screenshots): the tests named Screenshots, which ctest leaves
# out, run on a virtual X server (xvfb-run) when there is no display. The test
# programs must be built (scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$here/build/screenshots"}
mkdir -p "$out"
export VARDOLIN_SCREENSHOT_DIR
VARDOLIN_SCREENSHOT_DIR=$(cd "$out" && pwd)
display=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
status=0
for program in "$here"/build/tests/test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  "${display[@]}" "$program" --gtest_list_tests --gtest_filter='*.Screenshots' | grep -q '^  Screenshots' || continue
  "${display[@]}" "$program" --gtest_filter='*.Screenshots' || status=1
done
echo "pictures in $VARDOLIN_SCREENSHOT_DIR"
exit $status
