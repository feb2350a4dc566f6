#!/usr/bin/env bash
# Installs what is missing, builds and starts Ardolin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
ARDOLIN_BENCH=OFF "$root/scripts/build.sh" --target ardolin
exe="${ARDOLIN_BUILD_DIR:-$root/build}/app/ardolin"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display is available (DISPLAY and WAYLAND_DISPLAY are not set), so Ardolin's window cannot open here."
  echo "Start it in a virtual display instead:  sudo apt-get install xvfb && xvfb-run -s '-screen 0 1400x1000x24' $exe"
  exit 1
fi
exec "$exe" "$@"
