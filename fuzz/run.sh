#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a given time, after replaying
# its seeds and its kept findings (fuzz/regressions/<target>/).
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#
# FUZZ_PARALLEL=1 runs the targets at once; FUZZ_BUILD names the build
# directory (build/fuzz). Each target's corpus grows in $FUZZ_BUILD/corpus/,
# its log is $FUZZ_BUILD/logs/<target>.log, and a finding is written to
# $FUZZ_BUILD/findings/<target>/, emptied at the start of each run. The exit
# code is non-zero when any target found something.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD:-build/fuzz}"
# Absolute: every target runs in a temporary directory of its own.
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# Every input starts the scripted machine afresh in its directory under
# TMPDIR; on a tmpfs the files each run writes and reads cost the least.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKELVO_FUZZ=ON -DKELVO_TESTS=OFF >/dev/null
cmake --build "$build" -j "${KELVO_JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name%_fuzz}")
  done
fi

# The longest input each target tries: the binary records run past the
# 4096 bytes the readers take, the text files past the read buffer.
max_len() {
  case "$1" in
    binary_drop_file) echo 9000 ;;
    text_drop_file | announcer) echo 10000 ;;
    caller_session) echo 600 ;;
    *) echo 4096 ;;
  esac
}

# A session runs to its end (up to a two-minute time-out) for each input, so
# that target runs slowly: it tries long scripts of events from the start.
length_control() {
  case "$1" in
    caller_session) echo 0 ;;
    *) echo 100 ;;
  esac
}

# The bundled sample node, framed as each target reads its input.
sample_seeds() {
  local target="$1" corpus="$2" node="$top/examples/node"
  case "$target" in
    announcer)
      { printf '\0'; cat "$node/DOOR.SYS"; printf '\377\377'; cat "$node/ZAKELVO.CFG"; } \
        >"$corpus/sample_node" ;;
    text_drop_file) { printf '\003\0'; cat "$node/SFDoors.Dat"; } >"$corpus/sample_sfdoors" ;;
  esac
}

run_target() {
  local target="$1"
  local binary="$build/fuzz/${target}_fuzz"
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  local log="$build/logs/$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$build/logs"
  cp -n "$top"/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  sample_seeds "$target" "$corpus"
  local kept=("$top"/fuzz/seeds/"$target")
  [ -d "$top"/fuzz/regressions/"$target" ] && kept+=("$top"/fuzz/regressions/"$target")
  {
    "$binary" -runs=0 "${kept[@]}" &&
      "$binary" "$corpus" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -len_control="$(length_control "$target")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/"
  } >"$log" 2>&1
}

# target, executions, coverage, features, corpus, findings
summary() {
  local target="$1" log="$build/logs/$1.log"
  local last runs cov ft corp found
  last="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
  runs="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
  cov="$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo '?')"
  ft="$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo '?')"
  corp="$(ls "$build/corpus/$target" | wc -l)"
  found="$(ls "$build/findings/$target" | wc -l)"
  printf '%-18s %12s runs  cov %5s  ft %6s  corpus %5s  findings %s\n' \
    "$target" "$runs" "$cov" "$ft" "$corp" "$found"
}

failed=()
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  declare -A pids
  for t in "${targets[@]}"; do
    run_target "$t" &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do wait "${pids[$t]}" || failed+=("$t"); done
else
  for t in "${targets[@]}"; do run_target "$t" || failed+=("$t"); done
fi

for t in "${targets[@]}"; do summary "$t"; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== fuzzing found something in: ${failed[*]} (see $build/logs/ and $build/findings/)"
  exit 1
fi
echo "== fuzzing found nothing in ${#targets[@]} targets, ${seconds} s each"
