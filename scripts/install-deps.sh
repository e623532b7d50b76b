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
# Options add up: --build --bench is what bench/run.sh needs.
set -euo pipefail

# Each set is one line per purpose, so that a new tool is a line of its own.
build_packages=(
  g++ cmake ninja-build pkg-config # compilers and the build
  libncurses-dev                   # libtinfo: the SysOp's F9 and F10 from terminfo
)
test_packages=(
  libgtest-dev libgmock-dev     # the unit and end-to-end tests
  libvterm-dev                  # the caller's screen, rendered as a terminal shows it
  faketime                      # time-outs of the real binary
  ansilove                      # kelvo-preview --png, the screen pictures
  groff                         # the manual pages render without warnings
  ncurses-term                  # terminfo entries the key tests try (scoansi)
  tmux telnet socat picocom     # real clients of the end-to-end tests
  clang libclang-rt-14-dev      # the fuzz targets (libFuzzer)
)
bench_packages=(
  hyperfine strace time gcc     # the figures and their reference programs
)
ci_packages=(
  mmdebstrap                    # .ci/run: the clean Debian chroot
)

packages=()
[ $# -gt 0 ] || packages=("${build_packages[@]}" "${test_packages[@]}")
for set in "$@"; do
  case "$set" in
    --build) packages+=("${build_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --ci) packages+=("${ci_packages[@]}") ;;
    *)
      echo "usage: scripts/install-deps.sh [--build] [--bench] [--ci]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get on the machine holds the lock for a while: wait for it.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
