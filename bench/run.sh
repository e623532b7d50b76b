#!/usr/bin/env bash
# Runs the benchmarks: builds the static release kelvo (build/bench) and the
# reference programs, then prints every figure as a ratio against its
# reference measured side by side in this run. Not part of the tests.
#
#   bench/run.sh            every figure (about five minutes)
#   bench/run.sh startup    only the named ones: startup, lookup, call, pgo,
#                           screen, latency, crowd, idle (bench/NAME.sh)
#   bench/run.sh --arch arm64
#                           the no-milestone call of another machine's build
#                           (arm64, armhf, i386) under its emulator, against
#                           the C reference built for the same machine
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
arch=""
if [ "${1:-}" = "--arch" ]; then
  arch="$2"
  shift 2
  toolchain="$top/cmake/toolchain-$arch.cmake"
  [ -f "$toolchain" ] || { echo "bench/run.sh: no cross build for $arch" >&2; exit 2; }
  [ $# -eq 0 ] || [ "$*" = startup ] || {
    echo "bench/run.sh: under an emulator only the startup figure is taken" >&2
    exit 2
  }
fi

scripts/install-deps.sh --build --bench ${arch:+--arch "$arch"}

build="$top/build/bench${arch:+-$arch}"
options=()
cc=cc
export BENCH_EMULATOR=""
if [ -n "$arch" ]; then
  options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  # The toolchain file names the compiler and the emulator.
  setting() { sed -n "s/^set($1 \(.*\))\$/\1/p" "$toolchain"; }
  cc="$(setting CMAKE_C_COMPILER)"
  BENCH_EMULATOR="$(command -v "$(setting CMAKE_CROSSCOMPILING_EMULATOR)")"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON \
  -DKELVO_TESTS=OFF -DKELVO_PGO=OFF "${options[@]}" >/dev/null
cmake --build "$build" --target kelvo >/dev/null

export BENCH_DIR="$top/bench"
export BENCH_TOOLS="$build/bench-tools"
export KELVO="$build/kelvo"
mkdir -p "$BENCH_TOOLS"
for source in bench/*.c; do
  name="$(basename "$source" .c)"
  "$cc" -O2 -static -Wall -Wextra -o "$BENCH_TOOLS/$name" "$source"
done

figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(startup lookup call pgo screen latency crowd idle)
[ -z "$arch" ] || figures=(startup)
# The same sources built profile-guided (scripts/pgo-build.sh), for
# bench/pgo.sh alone: the release build has no profile.
if [[ " ${figures[*]} " == *" pgo "* ]]; then
  scripts/pgo-build.sh "$build-pgo" -DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON -DKELVO_TESTS=OFF
  cmake --build "$build-pgo" --target kelvo >/dev/null
  export KELVO_PROFILED="$build-pgo/kelvo"
fi

export BENCH_RESULTS="$build/results.txt"
: >"$BENCH_RESULTS"

. bench/lib.sh
linking=static
readelf -l "$KELVO" | grep -q INTERP && linking="dynamic (KELVO_STATIC did not take)"
echo "kelvo: $KELVO, $linking${BENCH_EMULATOR:+, run by $BENCH_EMULATOR}"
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
