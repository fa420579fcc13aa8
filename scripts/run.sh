#!/usr/bin/env bash
# Sets up and builds the program (only the program, and only what it needs
# installed: the tests and their packages are scripts/test.sh's) and starts
# Vardolin. With options (-d folder -x export.xml ...)
# it runs the batch mode instead of the window.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh" --program vardolin >&2
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the window inside a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/vardolin"
fi
exec "$here/build/vardolin" "$@"
