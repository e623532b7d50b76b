#!/usr/bin/env bash
# Runs the benchmarks: builds the static release kelvo (build/bench) and the
# reference programs, then prints every figure as a ratio against its
# reference measured side by side in this run. Not part of the tests.
#
#   bench/run.sh            every figure (about five minutes)
#   bench/run.sh startup    only the named ones: startup, screen, latency,
#                           crowd, idle (bench/NAME.sh)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

scripts/install-deps.sh --build --bench

build="$top/build/bench"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON \
  -DKELVO_TESTS=OFF >/dev/null
cmake --build "$build" --target kelvo >/dev/null

export BENCH_DIR="$top/bench"
export BENCH_TOOLS="$build/bench-tools"
export KELVO="$build/kelvo"
mkdir -p "$BENCH_TOOLS"
for source in bench/*.c; do
  name="$(basename "$source" .c)"
  cc -O2 -static -Wall -Wextra -o "$BENCH_TOOLS/$name" "$source"
done

export BENCH_RESULTS="$build/results.txt"
: >"$BENCH_RESULTS"
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(startup screen latency crowd idle)

. bench/lib.sh
linking=static
readelf -l "$KELVO" | grep -q INTERP && linking="dynamic (KELVO_STATIC did not take)"
echo "kelvo: $KELVO, $linking"
echo "machine: $(nproc) cores, $(uname -sr), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo
header
failed=0
for figure in "${figures[@]}"; do
  if ! bash "bench/$figure.sh"; then
    row "$figure" "-" "-" "-" "-" "FAILED (see above)"
    failed=1
  fi
done
exit $failed
