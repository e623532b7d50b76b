#!/usr/bin/env bash
# Makes docs/utf8-light-terminal.png: the minor milestone screen as a caller
# on a utf8: line sees it in a UTF-8 terminal whose own colours are black on
# white. kelvo runs on the sample node examples/remote-minor/ with its COM1
# on xterm's terminal (KELVO_COM1=utf8:stdio) under Xvfb; the picture is
# taken once the door waits for its key. Run it after a change to the
# screen, the example or the translation.
#
#   scripts/make-utf8-picture.sh [--kelvo BINARY] [FILE]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
kelvo=""
if [ "${1:-}" = "--kelvo" ]; then
  kelvo="$2"
  shift 2
fi
out="${1:-$top/docs/utf8-light-terminal.png}"

"$top/scripts/install-deps.sh" --pictures
if [ -z "$kelvo" ]; then
  "$top/scripts/install-deps.sh"
  cmake -S "$top" -B "$top/build/plain" -G Ninja >/dev/null
  cmake --build "$top/build/plain" --target kelvo
  kelvo="$top/build/plain/kelvo"
fi

kelvo="$(cd "$(dirname "$kelvo")" && pwd)/$(basename "$kelvo")"
node="$(mktemp -d)"
trap 'rm -rf "$node"' EXIT
cp "$top"/examples/remote-minor/* "$node/"
cat >"$node/run" <<RUN
#!/bin/sh
cd "$node" && LANG=C.UTF-8 KELVO_COM1=utf8:stdio KELVO_CONSOLE="$node/console" exec "$kelvo"
RUN
chmod +x "$node/run"

xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  xterm -T kelvo -geometry 80x25 -fa "DejaVu Sans Mono" -fs 11 -fg black -bg white \
    -xrm "XTerm*cursorBlink: false" -e "$1/run" &
  terminal=$!
  for i in $(seq 100); do
    grep -q "continue" "$1/console" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5  # let xterm draw what it was sent
  xwd -name kelvo -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
  kill $terminal
' sh "$node" "$out"
echo "wrote $out"
