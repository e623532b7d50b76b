#!/usr/bin/env bash
# Builds the door twice, plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
for build in plain sanitize; do
  dir="build/$build"
  sanitize=OFF
  [ "$build" = sanitize ] && sanitize=ON
  cmake -S . -B "$dir" -G Ninja -DKELVO_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests: $build build"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
done
