#!/usr/bin/env bash
# Installs the Debian packages Ardolin needs to build, run and test; quick when all are present.
# Usage: scripts/install-deps.sh [--ci]   (--ci adds clang and its fuzzer runtime)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config python3
          qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
          libxml2-dev libxlsxwriter-dev nlohmann-json3-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          unzip)
if [[ "${1:-}" == "--ci" ]]; then
  packages+=(clang libclang-rt-14-dev)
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
