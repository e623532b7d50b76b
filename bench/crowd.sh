#!/usr/bin/env bash
# Many doors waiting at once on one machine: DOORS doors, each on its own pty
# with the minor milestone screen drawn, waiting for a key for SECONDS. Their
# CPU time together (the scheduler's /proc/PID/schedstat) per second of
# waiting, against the floor: as many processes blocked in poll() with no
# timeout (poll_block.c), as an event-driven server waits. Each door's
# resident set (VmRSS) against one door alone, and one door's CPU for the
# record.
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

# schedstat's first field: nanoseconds on a CPU.
cpu_ns() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(cut -d' ' -f1 "/proc/$pid/schedstat"))); done
  echo "$total"
}
blocked=()
for _ in $(seq "$doors"); do
  "$BENCH_TOOLS/poll_block" $((seconds + 3)) </dev/null &
  blocked+=($!)
done
sleep 1
before="$(cpu_ns "${blocked[@]}")"
start="$(date +%s.%N)"
sleep "$seconds"
after="$(cpu_ns "${blocked[@]}")"
waited="$(calc "$(date +%s.%N) - $start")"
wait "${blocked[@]}"
floor="$(calc "100 * ($after - $before) / 1e9 / $waited")"

row "$doors doors waiting, CPU in all" "$(printf '%.4f %% of a core' "$share")" \
  "$(printf '%.4f %% (%s in poll)' "$floor" "$doors")" "$(ratio "$share" "$floor" 1)" \
  "<= 1 % of one core" "$(at_most "$share" 1)"
row "$doors doors waiting, RSS per door (max)" "$rss_max KiB" "$one_rss KiB (one door)" \
  "$(ratio "$rss_max" "$one_rss")" "<= 4 MiB" "$(at_most "$rss_max" 4096)"
row "one door waiting, CPU" "$(printf '%.4f %% of a core' "$one_share")" \
  "$(printf '%.4f %% (%s doors)' "$share" "$doors")" "$(ratio "$one_share" "$share" 4)" \
  "(for the record)" "-"
