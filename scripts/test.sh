#!/usr/bin/env bash
# Builds the door three times, plain, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and as the static release binary, and runs every
# test in each build (the release build: the programs' end-to-end tests). Every build runs even when one before it failed; the
# exit code is non-zero when any did.
# First the Windows zip, cross-built by scripts/release.sh, with the unit
# tests beside it under wine; the plain build runs the zip's wine tests.
# Then the arm64 release, cross-built and packaged by scripts/release.sh,
# whose programs' end-to-end tests run under qemu-user.
# Then the fuzz targets, built with clang, run for KELVO_FUZZ_SECONDS each.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's seconds, said at the end: CI keeps the whole run to a budget.
seconds=()
current=""
since=$SECONDS
stage() {
  [ -z "$current" ] || seconds+=("$current $((SECONDS - since)) s")
  current="$1"
  since=$SECONDS
}

stage install
scripts/install-deps.sh --release --arch arm64 --win64

# KELVO_JOBS caps the build and test jobs on a shared machine.
jobs=${KELVO_JOBS:-$(nproc)}
failed=()

# The Windows zip, whose programs and wrapper the plain build's tests run
# under wine: without it they are left out, and the stage has failed.
stage win64
echo "== release for Windows x64"
version="$(sed -n 's/^project(kelvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
win64_options=(-DKELVO_WIN64_BUILD= -DKELVO_WIN64_ZIP=)
if KELVO_JOBS=$jobs scripts/release.sh win64; then
  win64_options=(-DKELVO_WIN64_BUILD="$PWD/build/dist/win64"
                 -DKELVO_WIN64_ZIP="$PWD/dist/kelvo-$version-win64.zip")
  # The unit tests too, in the zip's build, run under wine there.
  echo "== unit tests: win64, under wine"
  { cmake -S . -B build/dist/win64 -DKELVO_WINE_UNIT_TESTS=ON >/dev/null &&
    cmake --build build/dist/win64 -j "$jobs" &&
    (cd build/dist/win64 && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300); } ||
    failed+=("win64 (unit tests)")
else
  failed+=("win64")
fi
for build in plain sanitize release; do
  stage "$build"
  dir="build/$build"
  case "$build" in
    plain) options=(-DKELVO_SANITIZE=OFF "${win64_options[@]}") ;;
    sanitize) options=(-DKELVO_SANITIZE=ON) ;;
    # kelvo as installed, linked statically; the runs under libfaketime take
    # kelvo_dynamic, the same objects linked against the dynamic C library.
    # The unit tests run on the scripted machine, which the two builds before
    # have tested already; here the programs are tested as installed.
    release) options=(-DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON -DKELVO_UNIT_TESTS=OFF) ;;
  esac
  echo "== build: $build"
  # The tests on explicitly: a machine without their libraries stops here.
  if ! { cmake -S . -B "$dir" -G Ninja -DKELVO_TESTS=ON "${options[@]}" >/dev/null &&
         cmake --build "$dir" -j "$jobs"; }; then
    failed+=("$build (build)")
    continue
  fi
  echo "== tests: $build build"
  # A build that runs no test has failed: it would hide a test set-up fault.
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300) ||
    failed+=("$build (tests)")
done

stage arm64
echo "== release for arm64, tested under qemu-user"
KELVO_JOBS=$jobs scripts/release.sh --test arm64 || failed+=("arm64")

stage fuzz
echo "== fuzz: each target ${KELVO_FUZZ_SECONDS:-10} s"
fuzz/run.sh "${KELVO_FUZZ_SECONDS:-10}" || failed+=("fuzz")
stage ""
( IFS=,; echo "== seconds per stage:${seconds[*]/#/ }" )

if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== all tests passed in every build, and fuzzing found nothing"
