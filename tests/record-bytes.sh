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
# directories (/tmp/kelvo-node-XXXXXX), the pty's number (/dev/pts/N) and the
# loopback port (127.0.0.1:PORT). Nothing else is masked: the tests fix the
# clock where the door shows or writes a time.
#
# Runs whose bytes depend on when a signal or a key lands against the door's
# own steps (a signal in the middle of drawing, a stalled reader) are
# compared too; a difference in them is listed under "timing-dependent" when
# the same test also differed between two records of the same build, which
# `compare` is told with --noisy FILE (one test name a line).
set -euo pipefail

usage() {
  sed -n '6,7p' "$0" >&2
  exit 2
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
    shift
    noisy=/dev/null
    if [ "${1:-}" = --noisy ]; then
      noisy=$2
      shift 2
    fi
    [ $# -eq 2 ] || usage
    old=$1
    new=$2
    differing=0
    timing=0
    # A test missing from one record is a difference too: it failed before
    # its run ended, or no longer runs the program.
    while read -r test; do
      if diff -rq "$old/$test" "$new/$test" >/dev/null 2>&1; then continue; fi
      if grep -qxF "$test" "$noisy"; then
        echo "timing-dependent: $test"
        timing=$((timing + 1))
      else
        echo "DIFFERS: $test"
        diff -r "$old/$test" "$new/$test" 2>&1 | head -20 || true
        differing=$((differing + 1))
      fi
    done < <( (ls "$old"; ls "$new") | sort -u)
    echo "compared $(find "$old" -name exit | wc -l) runs of" \
      "$(find "$old" -mindepth 1 -maxdepth 1 -type d | wc -l) tests:" \
      "$differing differ, $timing timing-dependent"
    [ $differing -eq 0 ]
    ;;
  *) usage ;;
esac
