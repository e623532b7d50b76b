#!/usr/bin/env bash
# Installs, with apt-get, whatever the machine lacks for one of these jobs.
# Quiet when everything is there. The one place where installs happen: the
# other scripts call it, and CI's clean chroot gets its tools through it.
#
#   scripts/install-deps.sh           build the programs and run every test
#   scripts/install-deps.sh --build   build the programs only (run-sample.sh)
#   scripts/install-deps.sh --bench   the benchmarks' tools (bench/run.sh)
#   scripts/install-deps.sh --ci      what .ci/run needs on the host: a new
#                                     Debian chroot to test in
#   scripts/install-deps.sh --pictures
#                                     a UTF-8 terminal under a virtual X
#                                     server (scripts/make-utf8-picture.sh)
#   scripts/install-deps.sh --release also the tools that check a package
#                                     (scripts/release.sh)
#   scripts/install-deps.sh --arch ARCH
#                                     also Debian's cross compiler for ARCH
#                                     (arm64, armhf, i386), ARCH's libtinfo
#                                     (dpkg's multiarch: ARCH is added to
#                                     dpkg's architectures) and qemu-user, to
#                                     build for that machine and test there
#   scripts/install-deps.sh --win64   also mingw-w64 and wine: kelvo.exe for
#                                     64-bit Windows, its tests under wine and
#                                     its zip (scripts/release.sh win64)
# Options add up: --build --bench is what bench/run.sh needs; --release,
# --arch and --win64 add to the others, or to the default.
set -euo pipefail

# Each set is one line per purpose, so that a new tool is a line of its own.
build_packages=(
  g++ cmake ninja-build pkg-config # compilers and the build
  libncurses-dev                   # libtinfo: the SysOp's F9 and F10 from terminfo
  lld                              # the static kelvo's linker: its hot functions side by side
)
test_packages=(
  libgtest-dev libgmock-dev     # the unit and end-to-end tests
  libvterm-dev                  # the caller's screen, rendered as a terminal shows it
  faketime                      # time-outs of the real binary
  ansilove                      # kelvo-preview --png, the screen pictures
  groff                         # the manual pages render without warnings
  ncurses-bin ncurses-term      # infocmp, and terminfo entries the key tests try (scoansi, rxvt)
  tmux telnet socat picocom     # real clients of the end-to-end tests
  clang libclang-rt-14-dev      # the fuzz targets (libFuzzer)
)
bench_packages=(
  hyperfine strace time gcc     # the figures and their reference programs
  valgrind linux-perf           # scripts/function-order.sh: what the calls run and touch
)
ci_packages=(
  mmdebstrap                    # .ci/run: the clean Debian chroot
)
picture_packages=(
  xvfb xterm fonts-dejavu-core  # a UTF-8 terminal with its own colours, off screen
  x11-apps netpbm               # its window taken as a PNG
)
release_packages=(
  file                          # each package's programs static and for its machine
  lintian                       # each package as Debian ships programs, clean of errors
)
# For each foreign machine, besides its compiler: its libtinfo, static in
# the release, and qemu-user's dynamically linked emulators, not
# qemu-user-static's, since the time-out tests preload libfaketime into them.
cross_packages=(qemu-user)
cross_libraries=(libncurses-dev)
win64_packages=(
  g++-mingw-w64-x86-64-posix    # kelvo.exe, static, with the POSIX thread model
  wine wine64                   # its tests: a Windows board and kelvo.exe under wine
  zip                           # the Windows release
)
cross_compiler() {
  case "$1" in
    arm64) echo g++-aarch64-linux-gnu ;;
    armhf) echo g++-arm-linux-gnueabihf ;;
    i386) echo g++-i686-linux-gnu ;;
    *) return 1 ;;
  esac
}

usage() {
  echo "usage: scripts/install-deps.sh [--build] [--bench] [--ci] [--pictures] [--release]" \
    "[--arch arm64|armhf|i386]... [--win64]" >&2
  exit 2
}
packages=()
foreign=()
chosen=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) packages+=("${build_packages[@]}") && chosen=1 ;;
    --bench) packages+=("${bench_packages[@]}") && chosen=1 ;;
    --ci) packages+=("${ci_packages[@]}") && chosen=1 ;;
    --pictures) packages+=("${picture_packages[@]}") && chosen=1 ;;
    --release) packages+=("${release_packages[@]}") ;;
    --win64) packages+=("${win64_packages[@]}") ;;
    --arch)
      [ $# -ge 2 ] || usage
      compiler="$(cross_compiler "$2")" || usage
      if [ "$2" != "$(dpkg --print-architecture)" ]; then
        packages+=("$compiler" "${cross_packages[@]}" "${cross_libraries[@]/%/:$2}")
        foreign+=("$2")
      fi
      shift
      ;;
    *) usage ;;
  esac
  shift
done
[ $chosen = 1 ] || packages+=("${build_packages[@]}" "${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
for arch in "${foreign[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
done
# Another apt-get on the machine holds the lock for a while: wait for it.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
