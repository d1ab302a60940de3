#!/usr/bin/env bash
# Retakes every picture of the README (docs/*.png) from the programs as they are built now: the bot's run
# with seed 1 at frames 260 and 700, the screens of the bot's session with seed 4, the start screen's
# panels (the leaderboard after a few bot runs against a local data service), the map tool, and the two
# demo pages. Each is taken on the fixed clock with a fresh data folder, so the same build gives the same
# pictures; where no display server runs, SDL's offscreen driver draws them.
#   scripts/readme-pictures.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tetherorb tetherorb-maptool tetherorb-services
game="$build/src/app/tetherorb"
maptool="$build/src/app/tetherorb-maptool"
services="$build/services/tetherorb-services"

work="$(mktemp -d "${TMPDIR:-/tmp}/tetherorb-pictures-XXXXXX")"
service_pid=""
cleanup() {
    if [ -n "$service_pid" ]; then kill -TERM "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A data service of its own, on a free port, for the leaderboard and the head pictures.
"$services" --port 0 --data-dir "$work/service" --pictures "$root/services/pictures" 2>"$work/service.log" &
service_pid=$!
url=""
for _ in $(seq 1 100); do
    url="$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/service.log" 2>/dev/null | head -n 1 || true)"
    if [ -n "$url" ] || ! kill -0 "$service_pid" 2>/dev/null; then break; fi
    sleep 0.05
done
if [ -z "$url" ]; then
    echo "readme-pictures: the data service did not start:" >&2
    cat "$work/service.log" >&2
    exit 1
fi
printf '{"StatisticsServiceUrl": "%s", "AdConfigServiceUrl": "%s", "PictureServiceUrl": "%s"}\n' \
    "$url" "$url" "$url" >"$work/settings.json"

# shot NAME OPTIONS...: docs/NAME from a run with its own empty data folder.
shot() {
    local name="$1"
    shift
    "$game" --screenshot "$root/docs/$name" --data-dir "$work/${name%.png}" --quiet "$@"
}
shot game-start.png --frames 260 --autoplay --seed 1
shot game-boost.png --frames 700 --autoplay --seed 1
shot demo-ui.png --demo ui --frames 90
shot demo-uiframework.png --demo uiframework --frames 240 --settings "$work/settings.json"

shot screen-start.png --frames 150 --seed 4
shot screen-death.png --frames 4190 --autoplay --seed 4
shot screen-results.png --frames 4517 --autoplay --seed 4
shot screen-coins.png --frames 13290 --autoplay --seed 1

# The panels. docs/panel-rank.png is not retaken here: it shows a board of several players, and every run
# on one machine is the same player (the machine id names the player).
for panel in shop country set; do
    shot "panel-$panel.png" --frames 150 --panel "$panel" --settings "$work/settings.json"
done

cp "$root/assets/Tetherorb/MapData.asset" "$work/MapData.asset"
"$maptool" --map "$work/MapData.asset" --screenshot "$root/docs/maptool.png" --keys BP --frames 60
"$maptool" --map "$work/MapData.asset" --screenshot "$root/docs/maptool-row.png" --keys P --frames 60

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
