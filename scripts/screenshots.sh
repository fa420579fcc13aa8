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
# The guide's pictures show the folders a user would have (/home/ann/Documents)
# rather than temporary ones: where the system grants a private mount
# namespace (to root, or through a user namespace), /home is replaced inside it
# by an empty folder of this run, which is removed at the end; nothing outside
# changes. Elsewhere the pictures show a folder of the tests' own.
home=/home/ann
private=()
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  private=(unshare --mount --propagation private)
elif unshare --map-root-user --mount true 2>/dev/null; then
  private=(unshare --map-root-user --mount)
fi
homes=$(mktemp -d)
trap 'rm -rf "$homes"' EXIT
run() {
  if [ ${#private[@]} -gt 0 ]; then
    "${private[@]}" bash -c 'mount --bind "$1" /home && mkdir -p "$2" && export VARDOLIN_SCREENSHOT_HOME="$2" \
      && shift 2 && exec "$@"' run "$homes" "$home" "$@"
  else
    "$@"
  fi
}
status=0
for program in "$here"/build/tests/test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  "${display[@]}" "$program" --gtest_list_tests --gtest_filter='*.Screenshots' | grep -q '^  Screenshots' || continue
  run "${display[@]}" "$program" --gtest_filter='*.Screenshots' || status=1
done
echo "pictures in $VARDOLIN_SCREENSHOT_DIR"
exit $status
