#!/usr/bin/env bash
# The door's bytes, files and exit statuses recorded from the whole test
# suite, and two records compared: the check that a restructuring step
# changes nothing the door does.
#
#   tests/record-bytes.sh record BUILD_DIR RECORD_DIR   run BUILD_DIR's tests, recording
#   tests/record-bytes.sh compare OLD_DIR NEW_DIR       every run that differs, and how
#
# Every run of a built program that the end-to-end and sysop tests wait out
# (every end-to-end case, and through SampleNodes.EachShowsItsScreenAndEndsOnOneKey
# every sample node under examples/) leaves under RECORD_DIR/TEST/N-KIND/:
#   exit      its exit code, or 128 + the signal that ended it
#   line      every byte the caller's end received (remote and board runs)
#   console   the local console's bytes; terminal: the SysOp's pty, both in one
#   stdout, errors   its standard output and error where those are not the above
#   files/    every file of its directory, and below it, as the run left it
# (tests/support/run_record.cpp writes it.) Masked, as the only things that
# differ from run to run by nature: the six letters of the tests' temporary
# directories (/tmp/kelvo-node-XXXXXX), the pty's number (/dev/pts/N), the
# loopback port (127.0.0.1:PORT) and the wall-clock time in an error-log
# record of a run whose clock the test leaves real. Runs that end in another
# order (a test that starts several nodes at once) compare equal.
#
# Two tests' streams depend on timing by nature, and for them only the exit
# statuses and the files are compared: SignalFaults.EveryPhaseEndsCleanlyAnd-
# PutsTheTerminalsBack sends its signal while the door draws, and how much of
# the screen reached the console and the line by then varies from run to run;
# SysOpTerminal.LostConsoleEndsALocalSessionAndLeavesACallGoingOn takes the
# SysOp's terminal away, and whether the door first sees the console's write
# fail or the keyboard's terminal hang up (and so which note it writes, and
# how much of the screen the caller had) varies the same way.
set -euo pipefail

# Tests compared by their exit statuses and files alone (see above).
timing_dependent=(SignalFaults.EveryPhaseEndsCleanlyAndPutsTheTerminalsBack
  SysOpTerminal.LostConsoleEndsALocalSessionAndLeavesACallGoingOn)

usage() {
  sed -n '6,7p' "$0" >&2
  exit 2
}

# A test's runs as a sorted list of digests, one a run, of its kind and of
# every file's name and bytes: runs that end in another order (a test that
# starts several nodes at once) compare equal; numbers are by end.
runs() {
  [ -d "$1" ] || return 0
  local skip='^$'
  [ "${2:-}" = without-streams ] && skip='^\./(line|console|terminal|errors|stdout)$'

  for run in "$1"/*/; do
    kind=$(basename "$run")
    (
      echo "${kind#*-}"
      cd "$run" && find . -type f | grep -Ev "$skip" | LC_ALL=C sort | while read -r file; do
        echo "$file $(sha1sum <"$file")"
      done
    ) | sha1sum
  done | LC_ALL=C sort
}

case "${1:-}" in
  record)
    [ $# -eq 3 ] || usage
    build=$(realpath "$2")
    record=$(realpath -m "$3")
    rm -rf "$record"
    mkdir -p "$record"
    status=0
    (cd "$build" && KELVO_TEST_RECORD="$record" ctest -j"${KELVO_JOBS:-6}" \
      --output-on-failure >"$record.ctest.log" 2>&1) || status=$?
    grep -E "tests passed|tests failed" "$record.ctest.log" || true
    grep -E "^\s+[0-9]+ - " "$record.ctest.log" | sed 's/^ */failed: /' || true
    echo "recorded $(find "$record" -name exit | wc -l) runs of" \
      "$(find "$record" -mindepth 1 -maxdepth 1 -type d | wc -l) tests in $record"
    exit $status
    ;;
  compare)
    [ $# -eq 3 ] || usage
    old=$2
    new=$3
    differing=0
    # A test missing from one record is a difference too: it failed before
    # its run ended, or no longer runs the program.
    while read -r test; do
      streams=with-streams
      for noisy in "${timing_dependent[@]}"; do
        [ "$test" = "$noisy" ] && streams=without-streams
      done
      if [ "$(runs "$old/$test" $streams)" = "$(runs "$new/$test" $streams)" ]; then continue; fi
      echo "DIFFERS: $test"
      diff -r "$old/$test" "$new/$test" 2>&1 | head -20 || true
      differing=$((differing + 1))
    done < <( (ls "$old"; ls "$new") | sort -u)
    echo "compared $(find "$old" -name exit | wc -l) runs of" \
      "$(find "$old" -mindepth 1 -maxdepth 1 -type d | wc -l) tests" \
      "(${#timing_dependent[@]} without their streams): $differing differ"
    [ $differing -eq 0 ]
    ;;
  *) usage ;;
esac
