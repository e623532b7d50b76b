#!/bin/sh
# Runs the kelvo door for one caller, the way a board's door entry starts it;
# docs/bbs-integration.md gives the entry for each board.
#
#   kelvo-node.sh NODE-DIR DROP LINE [HANGUP-FILE]
#
# NODE-DIR     Kelvo's own directory for this node of the board: it holds
#              ZAKELVO.CFG (or a link to the board's one) and keeps
#              KELVOERR.LOG and this script's log, kelvo-node.log.
# DROP         the DOOR.SYS that the board wrote for this caller, or the
#              directory it wrote it in, in any name case.
# LINE         where the caller is, as KELVO_COM1 takes it: stdio, fd:N,
#              telnet:fd:N, tcp:HOST:PORT, unix:PATH, a device, door32 or
#              telnet:door32 (the line the DOOR32.SYS beside DROP names,
#              linked in as DOOR.SYS is), or door32:PATH; any of them with
#              utf8: in front. It is wired to all four COM ports, so the
#              one DOOR.SYS names is it.
# HANGUP-FILE  what the SysOp's F9 creates to have the board hang up, such
#              as Synchronet's hangup.now.
#
# DOOR.SYS is linked, not copied, so its password stays in the board's file
# alone. kelvo and kelvo-sfdoors are taken from PATH. Messages go to the log,
# never to the caller; a drop file that cannot be used sends the caller back
# to the board at once. A NODE-DIR that is DROP's own directory (DROP followed
# through its links) is refused with exit status 2 and a message on standard
# error, nothing written; one that is missing or not writable ends the
# wrapper with exit status 1, said on standard error unless that is the
# caller's line.
set -u
if [ $# -lt 3 ]; then
  echo "usage: kelvo-node.sh NODE-DIR DROP LINE [HANGUP-FILE]" >&2
  exit 2
fi
node_dir=$1
drop=$2
line=$3
hangup=${4:-}

# Standard error is the caller's line when it is a socket or the same file
# as standard input or output, or as the line that LINE names: nothing that
# is meant for the sysop may go there.
stderr_is_line() {
  [ -S /proc/self/fd/2 ] || [ /proc/self/fd/2 -ef /proc/self/fd/0 ] ||
    [ /proc/self/fd/2 -ef /proc/self/fd/1 ] && return 0
  rest=$line
  [ "$(printf '%.5s' "$rest" | tr 'A-Z' 'a-z')" = utf8: ] && rest=${rest#?????}
  [ "$(printf '%.7s' "$rest" | tr 'A-Z' 'a-z')" = telnet: ] && rest=${rest#???????}
  case $rest in
    [Ff][Dd]:*) [ /proc/self/fd/2 -ef "/proc/self/fd/${rest#???}" ] ;;
    /*) [ /proc/self/fd/2 -ef "$rest" ] ;;
    *) return 1 ;;
  esac
}

# The directory a path names, as the system resolves it; empty when it is
# not one.
physical_dir() {
  (cd -P -- "$1" 2>/dev/null && pwd -P)
}

# The drop file named $2 in directory $1, as the door chooses one: the name
# as written when it is a regular file (or a link to one), else the first
# regular file of another case in byte order.
drop_file_in() {
  if [ -f "$1/$2" ]; then
    printf '%s\n' "$1/$2"
  else
    find -L "$1" -maxdepth 1 -type f -iname "$2" | LC_ALL=C sort | head -n 1
  fi
}

# Kelvo's node directory must be its own: in the board's drop-file directory
# the links below would replace the board's DOOR.SYS with a link to itself
# and delete its DOOR32.SYS. A DROP that is a link (or a directory holding
# one) leading into NODE-DIR is the same. Refused before anything is
# written, the log included, so the message goes where the board or the
# sysop sees it.
if [ -d "$drop" ]; then
  drop_home=$drop
  drop_named=$(drop_file_in "$drop" DOOR.SYS)
else
  drop_home=$(dirname -- "$drop")
  drop_named=$drop
fi
drop_target=$(readlink -f -- "$drop_named" 2>/dev/null)
node_home=$(physical_dir "$node_dir")
if [ -n "$node_home" ] && { [ "$node_home" = "$(physical_dir "$drop_home")" ] ||
  { [ -n "$drop_target" ] && [ "$node_home" = "$(physical_dir "$(dirname -- "$drop_target")")" ]; }; }; then
  stderr_is_line || echo "kelvo-node.sh: $node_dir is the directory of the board's drop file $drop:" \
    "give Kelvo a directory of its own for the node (such as /var/lib/kelvo/node1)" >&2
  exit 2
fi

# Without its node directory the wrapper has no log: the board sees the
# failure in the exit status, and the sysop the reason on standard error
# unless that is the caller's line.
if ! { [ -d "$node_dir" ] && [ -w "$node_dir" ]; }; then
  if [ ! -e "$node_dir" ]; then
    why="no such directory"
  elif [ ! -d "$node_dir" ]; then
    why="not a directory"
  else
    why="not writable for $(id -un)"
  fi
  stderr_is_line ||
    echo "kelvo-node.sh: NODE-DIR $node_dir: $why: make it a directory owned by the user the board runs as (docs/bbs-integration.md)" >&2
  exit 1
fi

# The log keeps the latest megabyte or two: past 1 MiB it becomes
# kelvo-node.log.1, replacing the one before.
log=$node_dir/kelvo-node.log
if [ -f "$log" ] && [ "$(wc -c <"$log")" -gt 1048576 ]; then
  mv -f "$log" "$log.1"
fi
exec 2>>"$log"

if [ -d "$drop" ]; then
  found=$(drop_file_in "$drop" DOOR.SYS)
  if [ -z "$found" ]; then
    echo "kelvo-node.sh: DROP $drop: no DOOR.SYS there in any name case: give the door entry the drop file the board writes, or its directory" >&2
    exit 0
  fi
  drop=$found
fi
case $drop in
  /*) ;;
  *) drop=$(pwd)/$drop ;;
esac
rm -f "$node_dir"/[Dd][Oo][Oo][Rr].[Ss][Yy][Ss] "$node_dir"/[Dd][Oo][Oo][Rr]32.[Ss][Yy][Ss]
ln -s "$drop" "$node_dir/DOOR.SYS" || exit 0
# door32 behind utf8: and telnet:, in that order and any case, as the door
# reads LINE; door32:PATH names the board's file, which needs no link.
form=$(printf '%s' "$line" | tr 'A-Z' 'a-z')
form=${form#utf8:}
form=${form#telnet:}
if [ "$form" = door32 ]; then
  drop_dir=$(dirname "$drop")
  found=$(drop_file_in "$drop_dir" DOOR32.SYS)
  if [ -z "$found" ]; then
    echo "kelvo-node.sh: LINE $line: no DOOR32.SYS in $drop_dir beside DOOR.SYS: have the board write it there, or give another LINE" >&2
    exit 0
  fi
  ln -s "$found" "$node_dir/DOOR32.SYS" || exit 0
fi
kelvo-sfdoors "$node_dir" || exit 0

cd "$node_dir" || exit 0
KELVO_COM1=$line
KELVO_COM2=$line
KELVO_COM3=$line
KELVO_COM4=$line
export KELVO_COM1 KELVO_COM2 KELVO_COM3 KELVO_COM4
if [ -n "$hangup" ]; then
  KELVO_HANGUP_FILE=$hangup
  export KELVO_HANGUP_FILE
fi
exec kelvo
