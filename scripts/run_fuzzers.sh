#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for the given number of seconds (default 20),
# seeded from its fixture folder. Exits non-zero when any target finds a crash.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
bin="$here/build-fuzz/fuzz"
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for target in "$bin"/*_fuzz; do
  [ -x "$target" ] || continue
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
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: clean for ${seconds}s"
  else
    echo "fuzz ${names[$i]}: FAILED"
    tail -n 60 "$work/${names[$i]}.log"
    status=1
  fi
done
exit $status
