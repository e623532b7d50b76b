#!/usr/bin/env bash
# The milestone call, whole: kelvo on the minor node from its start to its
# end, its screen read and its key sent the moment the screen is there,
# against minimal_door.c, a static C door that does the same at the least
# (reads the three files, opens the line, raw mode on a terminal, the screen
# of kelvo's byte count in one write, a key, CR LF). On a pty (KELVO_COM1 its
# path) and on loopback TCP (fd:3), the console off (KELVO_CONSOLE=none).
#
# Wall time: caller's call mode times each call from its fork to its end, in
# ROUNDS rounds of RUNS calls of each, pinned to one core with the caller, the
# order swapped every round; the ratio is the median of the rounds' ratios of
# medians. The system calls of one call of each, by strace -f -c, for the
# record.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

rounds="${CALL_ROUNDS:-10}"
runs="${CALL_RUNS:-100}"

node="$(node_dir minor)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"
export KELVO_CONSOLE=none
caller="$BENCH_TOOLS/caller"

bytes="$("$caller" screen tcp -- "$KELVO")"
floor=("$BENCH_TOOLS/minimal_door" "$bytes")

for line in pty tcp; do
  : >"$work/kelvo" && : >"$work/floor" && : >"$work/ratio"
  for ((round = 1; round <= rounds; round++)); do
    if ((round % 2)); then first=floor; else first=kelvo; fi
    for who in $first $([ $first = floor ] && echo kelvo || echo floor); do
      if [ "$who" = kelvo ]; then program=("$KELVO"); else program=("${floor[@]}"); fi
      taskset -c "$BENCH_CPU" "$caller" call "$line" "$runs" -- "${program[@]}" >"$work/times"
      median "$work/times" >"$work/$who.round"
    done
    k="$(cat "$work/kelvo.round")" f="$(cat "$work/floor.round")"
    echo "$k" >>"$work/kelvo"
    echo "$f" >>"$work/floor"
    calc "$k / $f" >>"$work/ratio" && echo >>"$work/ratio"
  done
  k_us="$(median "$work/kelvo")" f_us="$(median "$work/floor")" r="$(median "$work/ratio")"
  row "milestone call on $line, median" "$(printf '%.0f us' "$k_us")" \
    "$(printf '%.0f us (C door)' "$f_us")" "$(printf '%.2f' "$r")" "<= 1.2 x the C door" \
    "$(at_most "$r" 1.2)"
done

calls_of() {
  "$caller" call tcp 1 -- strace -f -c -o "$work/strace" "$@" >/dev/null
  awk '$NF == "total" { print $4 }' "$work/strace"
}
k_calls="$(calls_of "$KELVO")"
f_calls="$(calls_of "${floor[@]}")"
row "milestone call on tcp, system calls" "$k_calls" "$f_calls (C door)" \
  "$(ratio "$k_calls" "$f_calls")" "-" "-"
