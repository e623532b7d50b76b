#!/usr/bin/env bash
# Configures a profile-guided build of kelvo in DIR: builds kelvo to write a
# profile, trains it on the benchmarks' nodes, and leaves DIR configured to
# build every program with that profile (KELVO_PGO=use); the caller then
# builds what it needs. bench/run.sh measures such a build against the
# release build, which takes no profile (docs/performance.md says why).
#
#   scripts/pgo-build.sh DIR [CMAKE OPTION...]
#
# The training is the door's two paths as a board sees them, always the same:
# the no-milestone call (bench/fixtures/no-milestone) 20 times, and the minor
# milestone call (bench/fixtures/minor) 10 times on a pty and 10 times on
# loopback TCP, the key sent once the screen is there (bench/caller.c, built
# for this machine). Another machine's kelvo is run by the emulator its
# toolchain file names (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac
profile="$dir/profile"
jobs=${KELVO_JOBS:-$(nproc)}

emulator=""
for option in "$@"; do
  case "$option" in
    -DCMAKE_TOOLCHAIN_FILE=*)
      toolchain="${option#-DCMAKE_TOOLCHAIN_FILE=}"
      name="$(sed -n 's/^set(CMAKE_CROSSCOMPILING_EMULATOR \(.*\))$/\1/p' "$toolchain")"
      [ -z "$name" ] || emulator="$(command -v "$name")"
      ;;
  esac
done

rm -rf "$profile"
cmake -S "$top" -B "$dir" -G Ninja "$@" -DKELVO_PGO=generate -DKELVO_PGO_DIR="$profile" >/dev/null
cmake --build "$dir" -j "$jobs" --target kelvo >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -o "$work/caller" "$top/bench/caller.c"
kelvo=(${emulator:+"$emulator"} "$dir/kelvo")
mkdir "$work/no-milestone" "$work/minor"
cp "$top/bench/fixtures/no-milestone/"* "$work/no-milestone/"
cp "$top/bench/fixtures/minor/"* "$work/minor/"
(
  cd "$work/no-milestone"
  for _ in $(seq 20); do "${kelvo[@]}"; done
  cd "$work/minor"
  export KELVO_CONSOLE=none
  for line in pty tcp; do "$work/caller" call "$line" 10 -- "${kelvo[@]}" >/dev/null; done
)
[ -n "$(ls "$profile")" ] || { echo "pgo-build.sh: the training wrote no profile" >&2; exit 1; }

cmake -S "$top" -B "$dir" -G Ninja "$@" -DKELVO_PGO=use -DKELVO_PGO_DIR="$profile" >/dev/null
