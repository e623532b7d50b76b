#!/usr/bin/env bash
# Builds the door twice, plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds. Both builds
# run even when the first one fails; the exit code is non-zero when either did.
# Then the fuzz targets, built with clang, run for KELVO_FUZZ_SECONDS each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
failed=()
for build in plain sanitize; do
  dir="build/$build"
  sanitize=OFF
  [ "$build" = sanitize ] && sanitize=ON
  echo "== build: $build"
  if ! { cmake -S . -B "$dir" -G Ninja -DKELVO_SANITIZE="$sanitize" >/dev/null &&
         cmake --build "$dir" -j "$jobs"; }; then
    failed+=("$build (build)")
    continue
  fi
  echo "== tests: $build build"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300) || failed+=("$build (tests)")
done

echo "== fuzz: each target ${KELVO_FUZZ_SECONDS:-10} s"
fuzz/run.sh "${KELVO_FUZZ_SECONDS:-10}" || failed+=("fuzz")

if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== all tests passed in both builds, and fuzzing found nothing"
