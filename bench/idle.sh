#!/usr/bin/env bash
# A door waiting for a key that never comes: the minor milestone screen for
# a caller on a pty who sends nothing, so the door rings at 60 seconds and
# ends itself after 120. Its CPU seconds (user + system, /usr/bin/time) are
# set against the busy-poll loop (busy_poll.c) running alongside for the same
# 120 seconds, which is how the wait costs when it never sleeps. /usr/bin/time
# also counts the door's voluntary context switches: its wake-ups, against
# the timer's ticks in the same time.
# Run by bench/run.sh, which sets KELVO, BENCH_TOOLS and BENCH_DIR.
set -euo pipefail
. "$BENCH_DIR/lib.sh"

wait_seconds=120
node="$(node_dir minor)"
work="$(mktemp -d)"
trap 'rm -rf "$node" "$work"' EXIT
cd "$node"
export KELVO_CONSOLE=none

/usr/bin/time -f '%e %U %S %w' -o "$work/busy" "$BENCH_TOOLS/busy_poll" "$wait_seconds" \
  </dev/null &
busy=$!
"$BENCH_TOOLS/caller" idle pty -- /usr/bin/time -f '%e %U %S %w' -o "$work/door" "$KELVO" \
  >"$work/bytes"
wait "$busy"

read -r door_wall door_user door_sys door_waits <"$work/door"
read -r busy_wall busy_user busy_sys _ <"$work/busy"
door_cpu="$(calc "$door_user + $door_sys")"
busy_cpu="$(calc "$busy_user + $busy_sys")"
row "waiting 120 s for a key, CPU seconds" "$door_cpu s" "$busy_cpu s (busy poll)" \
  "$(ratio "$door_cpu" "$busy_cpu" 4)" "<= 0.2 s" "$(at_most "$door_cpu" 0.2)"
# The PC's timer ticks 1,193,182 / 65,536 times a second: a wait woken by
# every tick would wake that often.
ticks="$(calc "$door_wall * 1193182 / 65536")"
row "waiting 120 s for a key, wake-ups" "$door_waits" "$(printf '%.0f ticks in %s s' "$ticks" \
  "$door_wall")" "$(ratio "$door_waits" "$ticks" 4)" "<= 10" "$(at_most "$door_waits" 10)"
