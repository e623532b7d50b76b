#!/usr/bin/env bash
# Makes the pictures of the minor and the major milestone screen in docs/
# from the door's real output: kelvo-preview runs the door's own screen code
# with the example board's ZAKELVO.CFG, and ansilove draws what the door sent
# to the caller. Run it after a change to the screen or to the example.
#
#   scripts/make-pictures.sh [--preview BINARY] [DIR]
#
# DIR is docs/ unless given; with --preview the given kelvo-preview is used
# and nothing is built.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
preview=""
if [ "${1:-}" = "--preview" ]; then
  preview="$2"
  shift 2
fi
out="${1:-$top/docs}"
if [ -z "$preview" ]; then
  "$top/scripts/install-deps.sh"
  cmake -S "$top" -B "$top/build/plain" -G Ninja >/dev/null
  cmake --build "$top/build/plain" --target kelvo-preview
  preview="$top/build/plain/kelvo-preview"
fi
mkdir -p "$out"
config="$top/examples/ZAKELVO.CFG"
"$preview" -c "$config" -n 500 -u "Rita Remote" --png "$out/minor-milestone.png"
"$preview" -c "$config" -n 2000 -u "Marco Major" --png "$out/major-milestone.png"
