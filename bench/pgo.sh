#!/usr/bin/env bash
# The same sources built profile-guided (KELVO_PROFILED, scripts/pgo-build.sh)
# against the release build, which has no profile (KELVO), on both of the door's
# paths: the no-milestone call (hyperfine, as startup.sh) and the minor
# milestone call on loopback TCP (caller's call mode, as call.sh). ROUNDS
# rounds of RUNS runs of each, pinned to one core, the order swapped every
# round; each ratio is the median of the rounds' ratios of medians.
# Run by bench/run.sh, which sets KELVO, KELVO_PROFILED, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

rounds="${PGO_ROUNDS:-10}"
runs="${PGO_RUNS:-200}"
work="$(mktemp -d)"
quiet="$(node_dir no-milestone)"
minor="$(node_dir minor)"
trap 'rm -rf "$work" "$quiet" "$minor"' EXIT
export KELVO_CONSOLE=none

: >"$work/start" && : >"$work/call" && : >"$work/s_pgo" && : >"$work/s_plain"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then order=("$KELVO" "$KELVO_PROFILED"); else order=("$KELVO_PROFILED" "$KELVO"); fi
  (cd "$quiet" && taskset -c "$BENCH_CPU" hyperfine -N --warmup 20 --runs "$runs" \
    --export-csv "$work/round.csv" "${order[@]}" >/dev/null 2>&1)
  p="$(awk -F, -v p="$KELVO_PROFILED" '$1 == p { print $4 }' "$work/round.csv")"
  q="$(awk -F, -v p="$KELVO" '$1 == p { print $4 }' "$work/round.csv")"
  echo "$p" >>"$work/s_pgo" && echo "$q" >>"$work/s_plain"
  calc "$p / $q" >>"$work/start" && echo >>"$work/start"
  for program in "${order[@]}"; do
    (cd "$minor" && taskset -c "$BENCH_CPU" "$BENCH_TOOLS/caller" call tcp $((runs / 4)) \
      -- "$program") >"$work/times"
    median "$work/times" >"$work/$([ "$program" = "$KELVO_PROFILED" ] && echo pgo || echo plain).call"
  done
  calc "$(cat "$work/pgo.call") / $(cat "$work/plain.call")" >>"$work/call" && echo >>"$work/call"
done
start="$(median "$work/start")" call="$(median "$work/call")"
row "profile-guided, no-milestone call" \
  "$(printf '%.0f us' "$(calc "$(median "$work/s_pgo") * 1e6")")" \
  "$(printf '%.0f us (no profile)' "$(calc "$(median "$work/s_plain") * 1e6")")" \
  "$(printf '%.3f' "$start")" "<= 0.97 x no profile" "$(at_most "$start" 0.97)"
row "profile-guided, milestone call on tcp" "-" "(no profile)" "$(printf '%.3f' "$call")" \
  "<= 0.97 x no profile" "$(at_most "$call" 0.97)"
