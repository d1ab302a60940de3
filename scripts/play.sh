#!/usr/bin/env bash
# Installs what is missing, builds, starts the local data service (leaderboard, statistics, ad rules) and
# the game pointed at it, and stops the service when the game ends. On a machine without a display it says
# so and runs a headless session instead, printing its summary.
#   scripts/play.sh [tetherorb options...]
# The service keeps its data and the log of the last play in $XDG_DATA_HOME/Tetherorb/services
# (TETHERORB_SERVICES_DB names another SQLite file or a postgresql:// URI). Without the service the game
# still plays; the leaderboard then says in the log that no answer came.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tetherorb tetherorb-services
game="$build/src/app/tetherorb"
services="$build/services/tetherorb-services"

work="$(mktemp -d "${TMPDIR:-/tmp}/tetherorb-play-XXXXXX")"
service_pid=""
cleanup() {
    if [ -n "$service_pid" ]; then
        kill -TERM "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

service_args=(--port 0)
if [ -n "${TETHERORB_SERVICES_DB:-}" ]; then service_args+=(--db "$TETHERORB_SERVICES_DB"); fi
if [ -f "$root/assets/Resources/ADRuleCfg_Android.json" ]; then
    service_args+=(--ad-rules "$root/assets/Resources/ADRuleCfg_Android.json")
fi
# The service's log stays beside its data after the game ends; folders made here are private (0700).
service_data="${XDG_DATA_HOME:-$HOME/.local/share}/Tetherorb/services"
(umask 077 && mkdir -p "$service_data")
service_log="$service_data/services.log"
"$services" "${service_args[@]}" 2>"$service_log" &
service_pid=$!

# The service prints the port it got; the game is pointed at it through a settings file.
url=""
for _ in $(seq 1 100); do
    url="$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$service_log" 2>/dev/null | head -n 1 || true)"
    if [ -n "$url" ] || ! kill -0 "$service_pid" 2>/dev/null; then break; fi
    sleep 0.05
done
settings=()
if [ -n "$url" ]; then
    echo "play: the data service runs at $url (its log: $service_log)"
    printf '{\n    "StatisticsServiceUrl": "%s",\n    "AdConfigServiceUrl": "%s"\n}\n' "$url" "$url" >"$work/settings.json"
    settings=(--settings "$work/settings.json")
else
    echo "play: the data service did not start; the game plays without a leaderboard:"
    cat "$service_log" || true
    service_pid=""
fi

status=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "play: no display here; running a headless session instead (a window needs X11 or Wayland)"
    "$game" --headless --autoplay --frames 6000 "${settings[@]}" "$@" || status=$?
else
    "$game" "${settings[@]}" "$@" || status=$?
fi
exit "$status"
