#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the
# machine lacks. Quiet when everything is there.
set -euo pipefail

# libncurses-dev: libtinfo, through which the door reads the SysOp's F9 and
# F10 from terminfo; ncurses-term: the entries the tests try (SCO-style).
# tmux, telnet, socat and picocom: the real clients of the end-to-end tests.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libvterm-dev libncurses-dev
          ncurses-term faketime ansilove tmux telnet socat picocom
          clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
