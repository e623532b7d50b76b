# Shared by the benchmark scripts; sourced, never run. Each figure is printed
# as one row: what was measured, its value, the reference measured in the same
# run, the ratio between them, the target and whether it is met. The rows are
# also appended to $BENCH_RESULTS for bench/run.sh's closing table.

: "${BENCH_RESULTS:=/dev/null}"
# The core that timing runs are pinned to: the last one this shell may use.
: "${BENCH_CPU:=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')}"

# median FILE: the median of the numbers in FILE, one a line.
median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1;
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# calc EXPRESSION: a number computed by awk, e.g. calc "3 / 4".
calc() {
  awk "BEGIN { printf \"%.6g\", $1 }"
}

# ratio VALUE REFERENCE DIGITS: VALUE / REFERENCE, or "-" for a reference of 0.
ratio() {
  awk -v v="$1" -v r="$2" -v d="${3:-2}" 'BEGIN { if (r == 0) print "-"; else printf "%.*f\n", d, v / r }'
}

# at_most VALUE LIMIT: prints "met" or "MISSED".
at_most() {
  awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "met" : "MISSED" }'
}

# row FIGURE VALUE REFERENCE RATIO TARGET VERDICT
row() {
  printf '%-44s %-16s %-22s %-10s %-22s %s\n' "$@" | tee -a "$BENCH_RESULTS"
}

header() {
  printf '%-44s %-16s %-22s %-10s %-22s %s\n' \
    figure value reference ratio target verdict
}

# A fresh directory for one run of kelvo, with the files of a fixture.
node_dir() {
  local fixture="$1" dir
  dir="$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench.XXXXXX")"
  cp "$BENCH_DIR/fixtures/$fixture/"* "$dir/"
  echo "$dir"
}
