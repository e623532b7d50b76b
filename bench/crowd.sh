#!/usr/bin/env bash
# Many doors waiting at once on one machine: DOORS doors, each on its own pty
# with the minor milestone screen drawn, waiting for a key for SECONDS. Their
# CPU time together (the scheduler's /proc/PID/schedstat) per second of
# waiting, and each one's resident set (VmRSS), against one door alone. For
# the record, the floor: as many processes that only sleep to each timer
# tick (tick_sleep.c), as a door's wait does at best.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

doors="${CROWD_DOORS:-200}"
seconds="${CROWD_SECONDS:-20}"
node="$(node_dir minor)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"
export KELVO_CONSOLE=none

measure() {
  "$BENCH_TOOLS/caller" crowd pty "$1" "$seconds" -- "$KELVO" >"$work/out"
  cpu="$(awk '$1 == "cpu_seconds" { print $2 }' "$work/out")"
  waited="$(awk '$1 == "wait_seconds" { print $2 }' "$work/out")"
  awk '$1 == "rss_kib" { print $2 }' "$work/out" >"$work/rss"
  share="$(calc "100 * $cpu / $waited")"
  rss_max="$(sort -g "$work/rss" | tail -1)"
}
measure 1
one_share="$share" one_rss="$rss_max"
measure "$doors"
row "$doors doors waiting, CPU in all" "$(printf '%.3f %% of a core' "$share")" \
  "$(printf '%.4f %% (one door)' "$one_share")" "$(ratio "$share" "$one_share" 1)" \
  "<= 25 % of a core" "$(at_most "$share" 25)"
row "$doors doors waiting, RSS per door (max)" "$rss_max KiB" "$one_rss KiB (one door)" \
  "$(ratio "$rss_max" "$one_rss")" "<= 4 MiB" "$(at_most "$rss_max" 4096)"

# schedstat's first field: nanoseconds on a CPU.
cpu_ns() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(cut -d' ' -f1 "/proc/$pid/schedstat"))); done
  echo "$total"
}
sleepers=()
for _ in $(seq "$doors"); do
  "$BENCH_TOOLS/tick_sleep" $((seconds + 3)) </dev/null &
  sleepers+=($!)
done
sleep 1
before="$(cpu_ns "${sleepers[@]}")"
start="$(date +%s.%N)"
sleep "$seconds"
after="$(cpu_ns "${sleepers[@]}")"
waited="$(calc "$(date +%s.%N) - $start")"
wait "${sleepers[@]}"
floor="$(calc "100 * ($after - $before) / 1e9 / $waited")"
row "$doors tick sleepers, CPU in all" "$(printf '%.3f %% of a core' "$floor")" \
  "$(printf '%.3f %% (%s doors)' "$share" "$doors")" "$(ratio "$floor" "$share")" \
  "(the floor, the record)" "-"
