#!/bin/sh
# Runs the link of the static kelvo (the rule launcher CMake puts before it)
# and, after the C library's warning that getaddrinfo in a static program
# needs the shared libraries of the same glibc at run time, says what that
# means for the door, so the warning is read where it is printed.
output=$("$@" 2>&1)
status=$?
[ -z "$output" ] || printf '%s\n' "$output" >&2
case $output in
  *getaddrinfo*)
    echo "note: the warning above is the C library's for any static program that can look up a" \
      "host name; in kelvo only a tcp:HOST:PORT line given by name does, and needs then the" \
      "name-service libraries of the glibc it was built with; tcp:127.0.0.1:PORT and every" \
      "other line need nothing (docs/release.md)" >&2
    ;;
esac
exit $status
