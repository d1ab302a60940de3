#!/usr/bin/env bash
# Retakes every picture of the README (docs/*.png) from the game as it is built now: the bot's run with
# seed 1 at frames 260 and 700, and the UI demo page. Each is taken on the fixed clock with a fresh data
# folder, so the same build gives the same pictures; where no display server runs, SDL's offscreen driver
# draws them.
#   scripts/readme-pictures.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tetherorb
game="$build/src/app/tetherorb"

work="$(mktemp -d "${TMPDIR:-/tmp}/tetherorb-pictures-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# shot NAME OPTIONS...: docs/NAME from a run with its own empty data folder.
shot() {
    local name="$1"
    shift
    "$game" --screenshot "$root/docs/$name" --data-dir "$work/${name%.png}" --quiet "$@"
}
shot game-start.png --frames 260 --autoplay --seed 1
shot game-boost.png --frames 700 --autoplay --seed 1
shot demo-ui.png --demo ui --frames 90

# README pictures stay small.
status=0
for f in "$root"/docs/*.png; do
    size="$(stat -c %s "$f")"
    if [ "$size" -ge 204800 ]; then
        echo "readme-pictures: $f is $size bytes; README pictures stay under 200 KiB" >&2
        status=1
    fi
done
exit "$status"
