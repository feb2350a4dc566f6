#!/usr/bin/env bash
# Configures and builds Ardolin in a build folder (default: build/).
# Environment: ARDOLIN_BUILD_DIR, ARDOLIN_BUILD_TYPE, ARDOLIN_SANITIZE=1, CI=true (warnings as errors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${ARDOLIN_BUILD_DIR:-$root/build}"
build_type="${ARDOLIN_BUILD_TYPE:-RelWithDebInfo}"
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
sanitize=OFF
[[ "${ARDOLIN_SANITIZE:-0}" == "1" ]] && sanitize=ON

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DARDOLIN_WERROR="$werror" -DARDOLIN_SANITIZE="$sanitize" -DARDOLIN_TESTS=ON \
  -DARDOLIN_BENCH="${ARDOLIN_BENCH:-ON}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" "$@"
