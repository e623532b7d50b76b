#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the
# machine lacks. Quiet when everything is there.
#
#   scripts/install-deps.sh [ARCH...]
#
# Each ARCH (arm64, armhf, i386) adds Debian's cross compiler for it and
# qemu-user, which runs what it builds (cmake/toolchain-ARCH.cmake).
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libvterm-dev faketime ansilove
          clang libclang-rt-14-dev)

# qemu-user's dynamically linked emulators, not qemu-user-static's: the
# time-out tests preload libfaketime into them. Without recommends, so that
# no binfmt handler is registered on the machine.
cross_packages=()
for arch in "$@"; do
  case "$arch" in
    amd64) ;;
    arm64) cross_packages+=(g++-aarch64-linux-gnu qemu-user file) ;;
    armhf) cross_packages+=(g++-arm-linux-gnueabihf qemu-user file) ;;
    i386) cross_packages+=(g++-i686-linux-gnu qemu-user file) ;;
    *) echo "install-deps.sh: no cross build for $arch (arm64, armhf, i386)" >&2; exit 2 ;;
  esac
done

# missing NAME...: those of the packages not installed.
missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done | sort -u
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_cross < <(missing "${cross_packages[@]}")
[ ${#missing_packages[@]} -eq 0 ] && [ ${#missing_cross[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing_packages[*]} ${missing_cross[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing_packages[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq "${missing_packages[@]}" >/dev/null
fi
if [ ${#missing_cross[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing_cross[@]}" >/dev/null
fi
