#!/usr/bin/env bash
# The case-insensitive lookup's growth with the directory: the no-milestone
# call with door.sys and zakelvo.cfg in lower case, alone in their directory
# and beside FILES (10,000) other files, as in a folder that a board shares
# between nodes. The figure is kelvo's time in the full directory over its
# time in the empty one, both measured in the same rounds. Beside it the same
# growth of list_and_read.c, which makes the one pass over the directory that
# any lookup regardless of case needs and reads the two files: the part of
# the growth that the file system's listing costs by itself.
#
# Wall time as in startup.sh: hyperfine (no shell), pinned to one core, in
# ROUNDS rounds of RUNS runs of each program in each directory, the order
# turned every round; each ratio is the median of the rounds' ratios of medians. Both
# directories' times are set an hour back, as a folder's that nothing
# changed during the call.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

rounds="${LOOKUP_ROUNDS:-10}"
runs="${LOOKUP_RUNS:-100}"
files="${LOOKUP_FILES:-10000}"
floor="$BENCH_TOOLS/list_and_read"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/full"
for dir in empty full; do
  cp "$BENCH_DIR/fixtures/no-milestone/DOOR.SYS" "$work/$dir/door.sys"
  cp "$BENCH_DIR/fixtures/no-milestone/ZAKELVO.CFG" "$work/$dir/zakelvo.cfg"
done
(cd "$work/full" && seq -f 'NODE%05g.TXT' "$files" | xargs touch)
touch -d '1 hour ago' "$work/empty" "$work/full"

# Each must do the no-milestone call in both: exit 0 and nothing written.
for dir in empty full; do
  for program in "$KELVO" "$floor"; do
    out="$(cd "$work/$dir" && $program)" || { echo "$program failed in $dir" >&2; exit 1; }
    [ -z "$out" ] || { echo "$program wrote in $dir" >&2; exit 1; }
  done
done

# hyperfine runs no shell (-N) and has no directory of its own: each round
# times both programs in one directory, then in the other, the order of the
# directories and of the programs turned every round.
: >"$work/kelvo" && : >"$work/floor" && : >"$work/k_empty" && : >"$work/k_full"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then dirs=(empty full) programs=("$floor" "$KELVO"); else
    dirs=(full empty) programs=("$KELVO" "$floor"); fi
  for dir in "${dirs[@]}"; do
    (cd "$work/$dir" && taskset -c "$BENCH_CPU" hyperfine -N --warmup 5 --runs "$runs" \
      --export-csv "$work/$dir.csv" "${programs[@]}" >/dev/null 2>&1)
  done
  # CSV rows: command,mean,stddev,median,user,system,min,max
  median_of() { awk -F, -v p="$2" '$1 == p { print $4 }' "$work/$1.csv"; }
  ke="$(median_of empty "$KELVO")" kf="$(median_of full "$KELVO")"
  fe="$(median_of empty "$floor")" ff="$(median_of full "$floor")"
  echo "$ke" >>"$work/k_empty"
  echo "$kf" >>"$work/k_full"
  calc "$kf / $ke" >>"$work/kelvo" && echo >>"$work/kelvo"
  calc "$ff / $fe" >>"$work/floor" && echo >>"$work/floor"
done
k_ratio="$(median "$work/kelvo")"
f_ratio="$(median "$work/floor")"
row "lookup, $files files against none" \
  "$(printf '%.0f us' "$(calc "$(median "$work/k_full") * 1e6")")" \
  "$(printf '%.0f us (empty)' "$(calc "$(median "$work/k_empty") * 1e6")")" \
  "$(printf '%.2f' "$k_ratio")" "<= 1.2 x the empty one" "$(at_most "$k_ratio" 1.2)"
row "lookup, the listing's own growth" "-" "list_and_read.c" \
  "$(printf '%.2f' "$f_ratio")" "- (the floor)" "-"
