#!/usr/bin/env bash
# Builds kelvo and runs it on the bundled sample node, a local session in
# this terminal: the milestone screen, then any key returns.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/install-deps.sh
cmake -S . -B build/plain -G Ninja >/dev/null
cmake --build build/plain --target kelvo
node="$(mktemp -d)"
trap 'rm -rf "$node"' EXIT
cp examples/node/* "$node/"
cd "$node"
set +e
"$top/build/plain/kelvo"
code=$?
echo
echo "kelvo ended with exit code $code"
exit $code
