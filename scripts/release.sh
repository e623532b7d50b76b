#!/usr/bin/env bash
# Builds the static release programs and the Debian package for each machine
# a board runs on, and leaves the packages in dist/:
#
#   scripts/release.sh [--test] [ARCH...]
#
# ARCH is amd64, i386, arm64 or armhf; all four unless given. amd64 is built
# with this machine's compiler, the others with Debian's cross compilers
# (cmake/toolchain-ARCH.cmake). Each package is checked before it goes to
# dist/: its Architecture, no Depends, and every program in it static and
# for the package's machine. With --test lintian checks each package as
# Debian checks its own (no error allowed), and the programs' end-to-end
# tests run on each build's programs, the foreign ones under qemu-user.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

test=0
if [ "${1:-}" = "--test" ]; then
  test=1
  shift
fi
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(amd64 i386 arm64 armhf)
native="$(dpkg --print-architecture)"
jobs=${KELVO_JOBS:-$(nproc)}

# What `file` says of a program for each machine.
machine_of() {
  case "$1" in
    amd64) echo "ELF 64-bit LSB .*x86-64" ;;
    i386) echo "ELF 32-bit LSB .*Intel 80386" ;;
    arm64) echo "ELF 64-bit LSB .*ARM aarch64" ;;
    armhf) echo "ELF 32-bit LSB .*ARM, EABI5" ;;
    *) return 1 ;;
  esac
}

for arch in "${archs[@]}"; do
  machine_of "$arch" >/dev/null || { echo "release.sh: no such machine: $arch" >&2; exit 2; }
  if [ "$arch" != "$native" ] && [ ! -f "cmake/toolchain-$arch.cmake" ]; then
    echo "release.sh: no cross build for $arch on $native" >&2
    exit 2
  fi
done
# The tests' tools only for --test; a cross compiler for each foreign machine.
deps=(--release)
[ $test = 1 ] || deps+=(--build)
for arch in "${archs[@]}"; do [ "$arch" = "$native" ] || deps+=(--arch "$arch"); done
scripts/install-deps.sh "${deps[@]}"

# check_package ARCH DEB: its label, its dependencies and its programs.
check_package() {
  local arch="$1" deb="$2" root
  local label depends
  label="$(dpkg-deb --field "$deb" Architecture)"
  [ "$label" = "$arch" ] || { echo "$deb: Architecture: $label, not $arch" >&2; return 1; }
  depends="$(dpkg-deb --field "$deb" Depends Pre-Depends)"
  [ -z "$depends" ] || { echo "$deb: depends on $depends" >&2; return 1; }
  root="$(mktemp -d)"
  dpkg-deb -x "$deb" "$root"
  local program kind ok=0
  for program in "$root"/usr/bin/*; do
    kind="$(file -b "$program")"
    if ! grep -Eq "^$(machine_of "$arch")" <<<"$kind" || ! grep -q "statically linked" <<<"$kind"; then
      echo "$deb: ${program#"$root"}: $kind" >&2
      ok=1
    fi
  done
  rm -rf "$root"
  return $ok
}

failed=()
mkdir -p dist
for arch in "${archs[@]}"; do
  dir="build/dist/$arch"
  options=(-DCMAKE_BUILD_TYPE=Release -DKELVO_STATIC=ON)
  if [ "$arch" = "$native" ]; then
    # The tests of this machine's programs are built beside them.
    options+=(-DKELVO_TESTS=$([ $test = 1 ] && echo ON || echo OFF) -DKELVO_UNIT_TESTS=OFF)
  else
    options+=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$arch.cmake" -DKELVO_TESTS=OFF)
  fi
  echo "== release: $arch"
  rm -rf "$dir/package"
  if ! { cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null &&
         cmake --build "$dir" -j "$jobs" &&
         (cd "$dir" && cpack -G DEB -B "$top/$dir/package" >/dev/null); }; then
    failed+=("$arch (build)")
    continue
  fi
  deb="$(ls "$dir"/package/*.deb)"
  if ! check_package "$arch" "$deb"; then
    failed+=("$arch (package)")
    continue
  fi
  cp "$deb" dist/
  echo "dist/$(basename "$deb")"

  [ $test = 1 ] || continue
  echo "== lintian: $arch"
  # --allow-root: CI runs as root, which lintian would only warn of.
  if ! lintian --allow-root --fail-on error --tag-display-limit 0 "$deb"; then
    failed+=("$arch (lintian)")
  fi
  echo "== tests: $arch"
  tests="$dir"
  if [ "$arch" != "$native" ]; then
    # The tests are built for this machine and start the foreign programs
    # through the toolchain's emulator; this machine's programs are not
    # built there, as no test runs them.
    tests="build/dist/$arch-tests"
    if ! { cmake -S . -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=ON \
             -DKELVO_UNIT_TESTS=OFF -DKELVO_PROGRAMS_BUILD="$top/$dir" >/dev/null &&
           cmake --build "$tests" -j "$jobs" --target kelvo_e2e_tests kelvo_sysop_tests; }; then
      failed+=("$arch (test build)")
      continue
    fi
  fi
  (cd "$tests" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300) ||
    failed+=("$arch (tests)")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== packages in dist/ for ${archs[*]}$([ $test = 1 ] && echo ", every test passed")"
