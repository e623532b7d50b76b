#!/bin/sh
# Tries the door's remote path on one machine, with this terminal as the
# caller: kelvo runs on a copy of a sample node, its COM ports wired to
# standard I/O on a pty that script(1) holds between the door and this
# terminal. The local console goes nowhere, as on a board.
#
#   examples/local-caller.sh [NODE]
#
# NODE is a sample node, examples/remote-minor unless given. The door sends
# the PC's character set, as a caller's terminal gets it: a terminal that
# shows CP437 draws the bars, a UTF-8 one shows their blocks as replacement
# characters (kelvo-preview shows the screen in UTF-8). kelvo is taken from
# PATH, else from the build tree (scripts/run-sample.sh's, or the tests').
set -eu
here=$(cd "$(dirname "$0")" && pwd)
node=${1:-$here/remote-minor}
if [ ! -d "$node" ]; then
  echo "local-caller.sh: $node: no such node" >&2
  exit 2
fi
if ! command -v kelvo >/dev/null 2>&1; then
  for build in "$here/../build/sample" "$here/../build/plain"; do
    if [ -x "$build/kelvo" ]; then
      PATH=$build:$PATH
      break
    fi
  done
fi
if ! command -v kelvo >/dev/null 2>&1; then
  echo "local-caller.sh: no kelvo: install it (README, Install) or run scripts/run-sample.sh" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -L "$node"/* "$work"/
cd "$work"
KELVO_COM1=stdio
KELVO_COM2=stdio
KELVO_COM3=stdio
KELVO_COM4=stdio
KELVO_CONSOLE=none
export KELVO_COM1 KELVO_COM2 KELVO_COM3 KELVO_COM4 KELVO_CONSOLE
status=0
script -q -e -c kelvo /dev/null || status=$?
printf '\r\nkelvo ended with exit code %s\r\n' "$status"
exit "$status"
