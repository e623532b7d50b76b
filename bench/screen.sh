#!/usr/bin/env bash
# The minor milestone screen on a loopback TCP connection (the door's
# descriptor 3, KELVO_COM1=fd:3): the write system calls on the line, counted
# from strace's record of every write, writev, send and sendmsg whose
# descriptor is a TCP socket, against one call per byte of the screen, which
# is what a UART written a byte at a time would cost.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

node="$(node_dir minor)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"
export KELVO_CONSOLE=none

"$BENCH_TOOLS/caller" screen tcp -- strace -f -yy -o "$work/trace" \
  -e trace=write,writev,pwrite64,pwritev,send,sendto,sendmsg,sendmmsg "$KELVO" >"$work/bytes"
bytes="$(cat "$work/bytes")"
writes="$(grep -c -E '(write|writev|pwrite64|pwritev|send|sendto|sendmsg|sendmmsg)\([0-9]+<TCP' \
  "$work/trace" || true)"
row "minor screen on TCP, write calls" "$writes" "$bytes (a call per byte)" \
  "$(ratio "$writes" "$bytes" 5)" "<= 4" "$(at_most "$writes" 4)"
