#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. On a machine without a display it says so and
# runs a headless session instead, printing its summary.
#   scripts/play.sh [tetherorb options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tetherorb
game="$build/src/app/tetherorb"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "play: no display here; running a headless session instead (a window needs X11 or Wayland)"
    exec "$game" --headless --frames 600 "$@"
fi
exec "$game" "$@"
