#!/usr/bin/env bash
# Installs the Debian packages Ardolin needs to build, run and test; quick when all are present.
# Usage: scripts/install-deps.sh [--ci] [--list]   (--ci adds clang, its fuzzer runtime and LLVM tools;
#        --list prints the package names and installs nothing)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config python3
          qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev libegl-dev libglu1-mesa-dev
          libxml2-dev libxml2-utils zlib1g-dev libxlsxwriter-dev nlohmann-json3-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          qt6-translations-l10n xvfb xauth openbox x11-utils xdotool poppler-utils unzip)
list_only=0
for arg in "$@"; do
  case "$arg" in
    --ci) packages+=(clang libclang-rt-14-dev llvm lld) ;;
    --list) list_only=1 ;;
  esac
done
if [[ $list_only -eq 1 ]]; then
  echo "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
