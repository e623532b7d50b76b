#!/usr/bin/env bash
# Builds kelvo and runs it on the bundled sample node, a local session in
# this terminal: the milestone screen, then any key returns.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
# Only what the door's build needs: no test libraries, a build of its own.
scripts/install-deps.sh --build
cmake -S . -B build/sample -G Ninja -DKELVO_TESTS=OFF >/dev/null
cmake --build build/sample --target kelvo
node="$(mktemp -d)"
trap 'rm -rf "$node"' EXIT
cp examples/node/* "$node/"
cd "$node"
set +e
"$top/build/sample/kelvo"
code=$?
echo
echo "kelvo ended with exit code $code"
exit $code
