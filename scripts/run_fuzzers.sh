#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/, seeded from its fixture folder, within a
# wall-clock budget of the given number of seconds (default 20). Exits non-zero
# when any target finds a crash.
#
# At most as many targets run at once as there are processors (nproc): each
# target's time-out on one input is wall-clock time, so targets that wait for a
# processor would have slow inputs reported as crashes. Each target runs for
# budget * slots / targets seconds (at least 3), so the run lasts about
# ceil(targets / slots) * that: the budget, or ceil(targets / slots) * 3 seconds
# when the budget is smaller, plus each target's start-up and final merge.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
budget=${1:-20}
bin="$here/build-fuzz/fuzz"
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=()
for target in "$bin"/*_fuzz; do
  [ -x "$target" ] && targets+=("$target")
done
count=${#targets[@]}
if [ "$count" -eq 0 ]; then
  echo "no fuzz targets in $bin" >&2
  exit 1
fi
slots=$(nproc)
[ "$slots" -gt "$count" ] && slots=$count
seconds=$(( (budget * slots + count - 1) / count ))
[ "$seconds" -lt 3 ] && seconds=3

declare -A running=() # pid -> target name
report() {            # pid, exit status
  local name=${running[$1]}
  unset "running[$1]"
  if [ "$2" -eq 0 ]; then
    echo "fuzz $name: clean for ${seconds}s"
  else
    echo "fuzz $name: FAILED"
    tail -n 60 "$work/$name.log"
    status=1
  fi
}
wait_one() {
  local pid rc
  wait -n -p pid "${!running[@]}"
  rc=$?
  report "$pid" "$rc"
}

for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$slots" ]; do
    wait_one
  done
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds="$here/fuzz/seeds/$name"
  dict="$here/fuzz/$name.dict"
  args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0)
  [ -f "$dict" ] && args+=(-dict="$dict")
  dirs=("$corpus")
  if [ -f "$seeds" ]; then
    while IFS= read -r d; do [ -n "$d" ] && dirs+=("$here/$d"); done < "$seeds"
  fi
  (cd "$work" && "$target" "${args[@]}" "${dirs[@]}" >"$work/$name.log" 2>&1) &
  running[$!]=$name
done
while [ "${#running[@]}" -gt 0 ]; do
  wait_one
done
exit $status
