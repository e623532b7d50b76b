#!/usr/bin/env bash
# Builds the static release programs and the Debian package for each machine
# a board runs on, and leaves the packages in dist/:
#
#   scripts/release.sh [--test] [ARCH...]
#
# ARCH is amd64, i386, arm64 or armhf; all four unless given. win64, named
# alone or beside them, makes dist/kelvo-VERSION-win64.zip instead of a
# package: see release_win64 below. amd64 is built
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
archs=()
win64=0
for arch in "$@"; do
  if [ "$arch" = win64 ]; then win64=1; else archs+=("$arch"); fi
done
[ ${#archs[@]} -gt 0 ] || [ $win64 = 1 ] || archs=(amd64 i386 arm64 armhf)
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

for arch in "${archs[@]+"${archs[@]}"}"; do
  machine_of "$arch" >/dev/null || { echo "release.sh: no such machine: $arch" >&2; exit 2; }
  if [ "$arch" != "$native" ] && [ ! -f "cmake/toolchain-$arch.cmake" ]; then
    echo "release.sh: no cross build for $arch on $native" >&2
    exit 2
  fi
done
# The tests' tools only for --test; a cross compiler for each foreign machine.
deps=(--release)
[ $test = 1 ] || deps+=(--build)
for arch in "${archs[@]+"${archs[@]}"}"; do [ "$arch" = "$native" ] || deps+=(--arch "$arch"); done
[ $win64 = 0 ] || deps+=(--win64)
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

# The Windows zip: kelvo.exe and kelvo-sfdoors.exe, static (no DLL but
# Windows' own, which objdump lists), the node wrapper, README.txt and
# BBSNOTES.DOC with CR LF line ends, and the example node as real files.
# With --test the unit tests run under wine beside them, and the wine tests
# of the programs and the zip in a build for this machine.
release_win64() {
  local dir="build/dist/win64" version name stage exe dlls
  version="$(sed -n 's/^project(kelvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  name="kelvo-$version-win64"
  echo "== release: win64"
  local unit=()
  [ $test = 0 ] || unit=(-DKELVO_WINE_UNIT_TESTS=ON)
  if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${unit[@]+"${unit[@]}"}" \
           -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-win64.cmake" >/dev/null &&
         cmake --build "$dir" -j "$jobs"; }; then
    failed+=("win64 (build)")
    return
  fi
  for exe in "$dir/kelvo.exe" "$dir/kelvo-sfdoors.exe"; do
    dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p')"
    if grep -Eviq '^(kernel32|ntdll|msvcrt|ws2_32|advapi32|user32)\.dll$' <<<"$dlls"; then
      echo "$exe: needs $(tr '\n' ' ' <<<"$dlls")" >&2
      failed+=("win64 (package)")
      return
    fi
  done
  stage="$dir/zip/$name"
  rm -rf "$dir/zip" && mkdir -p "$stage/example"
  cp "$dir/kelvo.exe" "$dir/kelvo-sfdoors.exe" "$stage/"
  x86_64-w64-mingw32-strip "$stage"/*.exe
  for text in packaging/win64/kelvo-node.cmd packaging/win64/README.txt \
              packaging/win64/BBSNOTES.DOC; do
    sed 's/\r$//; s/$/\r/' "$text" >"$stage/$(basename "$text")"
  done
  cp -L examples/node/* "$stage/example/"
  rm -f "dist/$name.zip"
  (cd "$dir/zip" && zip -qrX "$top/dist/$name.zip" "$name") || { failed+=("win64 (zip)"); return; }
  echo "dist/$name.zip"

  [ $test = 1 ] || return 0
  echo "== tests: win64, under wine"
  local tests="build/dist/win64-tests"
  if ! { cmake -S . -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=ON \
           -DKELVO_UNIT_TESTS=OFF -DKELVO_WIN64_BUILD="$top/$dir" \
           -DKELVO_WIN64_ZIP="$top/dist/$name.zip" >/dev/null &&
         cmake --build "$tests" -j "$jobs" --target kelvo_win_e2e_tests; }; then
    failed+=("win64 (test build)")
    return
  fi
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300) ||
    failed+=("win64 (unit tests)")
  (cd "$tests" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300 -R '^Wine') ||
    failed+=("win64 (tests)")
}

failed=()
mkdir -p dist
[ $win64 = 0 ] || release_win64
for arch in "${archs[@]+"${archs[@]}"}"; do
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
[ $win64 = 0 ] || archs+=(win64)
echo "== packages in dist/ for ${archs[*]}$([ $test = 1 ] && echo ", every test passed")"
