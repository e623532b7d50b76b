#!/usr/bin/env bash
# Makes cmake/kelvo-function-order.txt, the order in which lld lays out the
# static kelvo's functions (KELVO_FUNCTION_ORDER): first every function the
# no-milestone call and the milestone call on a pty and on TCP run, as
# valgrind's callgrind sees them; then the C library's other versions of
# the string functions among them (callgrind's processor has no AVX-512, so
# it sees other versions than the machine runs) and the resolvers that pick
# a version at start-up; then, while perf shows a first touch of code
# outside the list (what valgrind does not run, such as the vDSO's setup),
# the functions touched. Run it again after larger changes to what the calls
# run: a stale list costs pages, never correctness.
#
#   scripts/function-order.sh     (needs valgrind and perf)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
for tool in valgrind perf nm cc; do
  command -v "$tool" >/dev/null || { echo "function-order.sh: $tool is missing" >&2; exit 2; }
done
build="$top/build/function-order"
list="$top/cmake/kelvo-function-order.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON -DKELVO_TESTS=OFF \
  -DKELVO_PGO=OFF -DKELVO_FUNCTION_ORDER=ON >/dev/null
cc -O2 -Wall -Wextra -o "$work/caller" bench/caller.c
kelvo="$build/kelvo"
mkdir "$work/minor" && cp bench/fixtures/minor/* "$work/minor/"
mkdir "$work/none" && cp bench/fixtures/no-milestone/* "$work/none/"
export KELVO_CONSOLE=none

# run COMMAND...: the three calls, each under COMMAND (which ends in kelvo).
run() {
  (cd "$work/none" && "$@" >/dev/null 2>&1)
  (cd "$work/minor" && "$work/caller" call tcp 1 -- "$@" >/dev/null)
  (cd "$work/minor" && "$work/caller" call pty 1 -- "$@" >/dev/null)
}

cmake --build "$build" --target kelvo >/dev/null
run valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.%p" "$kelvo"
# A function's name comes with its first mention, as fn= or cfn=.
sed -En "s/^c?fn=\([0-9]+\) (.*)/\1/p" "$work"/cg.* | sed "s/'[0-9]*\$//" |
  grep -Ev '^(0x|\(below main\))' | sort -u >"$work/run"
# The versions of each string function the calls use, and the resolvers.
versions='_(sse2|ssse3|sse4_1|sse4_2|avx|avx2|evex|avx512|erms)'
nm "$kelvo" | awk '{ print $NF }' | sort -u >"$work/all"
sed -En "s/^(__[a-z0-9]+(_[a-z]+)?)$versions.*/\1_/p" "$work/run" | sort -u >"$work/families"
{
  grep -F -f "$work/families" "$work/all" | grep -E "$versions" || true
  grep -E '_ifunc(_selector)?$' "$work/all" || true
} | sort -u | comm -23 - "$work/run" >"$work/versions"
{
  echo "# Made by scripts/function-order.sh: the static kelvo's functions in the order"
  echo "# lld lays them out (KELVO_FUNCTION_ORDER). Not to be edited by hand."
  cat "$work/run" "$work/versions"
} >"$list"

# The functions whose first touch faulted, on each call: perf under a
# program of its own, which the caller can start.
cat >"$work/faults" <<END
#!/bin/sh
exec perf record -q -e page-faults -c 1 -d -o "\$(mktemp -p "$work" pf.XXXXXX)" "$kelvo"
END
chmod +x "$work/faults"
for round in 1 2 3 4 5; do
  cmake --build "$build" --target kelvo >/dev/null
  rm -f "$work"/pf.*
  run "$work/faults"
  for data in "$work"/pf.*; do
    perf script -i "$data" --no-demangle -F ip,sym,addr 2>/dev/null | awk '$1 == $3 && $2 != "[unknown]" { print $2 }'
  done | sort -u | grep -vxF -f <(grep -v '^#' "$list") >"$work/new" || true
  [ -s "$work/new" ] || break
  echo "round $round: $(wc -l <"$work/new") more: $(tr '\n' ' ' <"$work/new")"
  cat "$work/new" >>"$list"
done
echo "$list: $(grep -vc '^#' "$list") functions"
