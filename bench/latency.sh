#!/usr/bin/env bash
# A caller's key until DoorReadKey returns it, on a pty and on a loopback TCP
# connection. The door's reaction is seen as the first byte it sends after
# the key (the line end after "Any key to continue. "), so what is timed per
# trial is a round trip: the key's way to the door, the door's work, and the
# reply's way back. The line's own times come from an echo peer on the same
# kind of line, which notes when each key reaches it: the way there (the raw
# write-to-read time, the reference) and the way back. The door's one-way time
# is its round trip less the median way back. Medians over TRIALS trials, a
# new door per trial, each key sent while the door sleeps in its wait.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

trials="${LATENCY_TRIALS:-200}"
node="$(node_dir minor)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"
export KELVO_CONSOLE=none

for line in pty tcp; do
  "$BENCH_TOOLS/caller" latency "$line" "$trials" --echo >"$work/echo"
  "$BENCH_TOOLS/caller" latency "$line" "$trials" -- "$KELVO" >"$work/door"
  cut -d' ' -f1 "$work/echo" >"$work/there"
  cut -d' ' -f2 "$work/echo" >"$work/back"
  cut -d' ' -f3 "$work/echo" >"$work/round"
  there="$(median "$work/there")"
  back="$(median "$work/back")"
  round="$(median "$work/round")"
  door_round="$(median "$work/door")"
  door="$(calc "$door_round - $back")"
  r="$(ratio "$door" "$there")"
  verdict="$(awk -v d="$door" -v r="$r" 'BEGIN { print (d <= 200 && r != "-" && r <= 3) ? "met" : "MISSED" }')"
  row "key to DoorReadKey, $line (median)" "$(printf '%.0f us' "$door")" \
    "$(printf '%.0f us (raw %s)' "$there" "$line")" "$r" \
    "<= 200 us, <= 3 x" "$verdict"
  row "key to the door's reply, $line (median)" "$(printf '%.0f us' "$door_round")" \
    "$(printf '%.0f us (echo peer)' "$round")" "$(ratio "$door_round" "$round")" \
    "(round trip, the record)" "-"
done
