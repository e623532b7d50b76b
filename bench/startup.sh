#!/usr/bin/env bash
# The no-milestone call, the door's hot path: kelvo on a DOOR.SYS of 52 lines
# and a ZAKELVO.CFG of 5, against the static C program that opens and reads
# the same two files (read_two_files.c).
#
# Wall time: hyperfine (no shell), pinned to one core with taskset, in ROUNDS
# rounds of RUNS runs of each, the order swapped every round so that the
# drift of a busy machine hits both alike; the ratio is the median of the
# rounds' ratios of medians.
# Peak RSS and minor page faults: /usr/bin/time's, medians of 21 runs.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR, and for
# another machine's build BENCH_EMULATOR: then both programs run under it
# and only the wall time is taken, since the emulator's own memory and system
# calls are not the door's.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

rounds="${STARTUP_ROUNDS:-20}"
runs="${STARTUP_RUNS:-200}"
emulator="${BENCH_EMULATOR:-}"
reference="${emulator:+$emulator }$BENCH_TOOLS/read_two_files"
# The same reads through stdio, for the record: a floor that runs some of
# the C library's code as well, which weighs under an emulator.
stdio="${emulator:+$emulator }$BENCH_TOOLS/read_two_files_stdio"
KELVO="${emulator:+$emulator }$KELVO"

node="$(node_dir no-milestone)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"

# Both must do the no-milestone call: exit 0 and nothing written.
for program in "$KELVO" "$reference" "$stdio"; do
  out="$($program)" || { echo "$program failed on the no-milestone call" >&2; exit 1; }
  [ -z "$out" ] || { echo "$program wrote on the no-milestone call" >&2; exit 1; }
done

: >"$work/kelvo" && : >"$work/ref" && : >"$work/ratio" && : >"$work/stdio_ratio"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then order=("$reference" "$stdio" "$KELVO"); else
    order=("$KELVO" "$stdio" "$reference"); fi
  taskset -c "$BENCH_CPU" hyperfine -N --warmup 20 --runs "$runs" --export-csv "$work/round.csv" \
    "${order[@]}" >/dev/null 2>&1
  # CSV rows: command,mean,stddev,median,user,system,min,max
  k="$(awk -F, -v p="$KELVO" '$1 == p { print $4 }' "$work/round.csv")"
  r="$(awk -F, -v p="$reference" '$1 == p { print $4 }' "$work/round.csv")"
  echo "$k" >>"$work/kelvo"
  echo "$r" >>"$work/ref"
  s="$(awk -F, -v p="$stdio" '$1 == p { print $4 }' "$work/round.csv")"
  calc "$k / $r" >>"$work/ratio"
  echo >>"$work/ratio"
  calc "$k / $s" >>"$work/stdio_ratio"
  echo >>"$work/stdio_ratio"
done
stdio_ratio="$(median "$work/stdio_ratio")"
k_us="$(calc "$(median "$work/kelvo") * 1e6")"
r_us="$(calc "$(median "$work/ref") * 1e6")"
wall_ratio="$(median "$work/ratio")"
if [ -n "$emulator" ]; then
  # The target is the machine's own; an emulator translates each piece of
  # code the first time it runs, which weighs on a larger program's start.
  row "no-milestone call, median wall time" "$(printf '%.0f us' "$k_us")" \
    "$(printf '%.0f us (static C)' "$r_us")" "$(printf '%.3f' "$wall_ratio")" "- (emulated)" "-"
  row "no-milestone call, against stdio's reads" "-" "static C, stdio" \
    "$(printf '%.3f' "$stdio_ratio")" "- (the record)" "-"
  exit 0
fi
row "no-milestone call, median wall time" "$(printf '%.0f us' "$k_us")" \
  "$(printf '%.0f us (static C)' "$r_us")" "$(printf '%.3f' "$wall_ratio")" "<= 1.10 x reference" \
  "$(at_most "$wall_ratio" 1.10)"
row "no-milestone call, against stdio's reads" "-" "static C, stdio" \
  "$(printf '%.3f' "$stdio_ratio")" "- (the record)" "-"

# memory PROGRAM: its peak RSS in KiB and its minor page faults, the medians
# of 21 runs, as "RSS FAULTS".
memory() {
  : >"$work/rss" && : >"$work/faults"
  for _ in $(seq 21); do
    /usr/bin/time -f '%M %R' -o "$work/one" "$1" >/dev/null
    awk '{ print $1 >>"'"$work/rss"'"; print $2 >>"'"$work/faults"'" }' "$work/one"
  done
  echo "$(median "$work/rss") $(median "$work/faults")"
}
read -r k_rss k_faults <<<"$(memory "$KELVO")"
read -r r_rss r_faults <<<"$(memory "$reference")"
k_ratio="$(ratio "$k_rss" "$r_rss")"
row "no-milestone call, peak RSS" "$k_rss KiB" "$r_rss KiB (static C)" \
  "$k_ratio" "<= 1.5 x reference" "$(at_most "$k_ratio" 1.5)"
# Mostly pages of the binary's code, which the kernel maps 64 KiB around
# each first touch: the faults follow how far apart the code run lies.
row "no-milestone call, minor page faults" "$k_faults" "$r_faults (static C)" \
  "$(ratio "$k_faults" "$r_faults")" "- (the record)" "-"

# The system calls behind those numbers: the C library's start and the two
# files, each looked up with stat, opened, read to its end and closed, so one
# more a file than the floor, and the one poll() that finds whether the board
# left standard input, output or error closed.
strace -f -c -o "$work/strace" "$KELVO" >/dev/null
k_calls="$(awk '$NF == "total" { print $4 }' "$work/strace")"
strace -f -c -o "$work/strace" "$reference" >/dev/null
r_calls="$(awk '$NF == "total" { print $4 }' "$work/strace")"
row "no-milestone call, system calls" "$k_calls" "$r_calls (static C)" \
  "$(ratio "$k_calls" "$r_calls")" "<= reference + 3" "$(at_most "$k_calls" $((r_calls + 3)))"

# No iostream: its static initialiser would run on every call.
iostream=none
nm "$KELVO" | grep -q 'ios_base4Init' && iostream=linked
row "no-milestone call, iostream initialiser" "$iostream" "none (static C)" "-" "none" \
  "$([ "$iostream" = none ] && echo met || echo MISSED)"
