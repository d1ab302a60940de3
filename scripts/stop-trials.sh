#!/usr/bin/env bash
# Stops tetherorb-services under 64 clients 50 times with SIGTERM and 50 times with SIGKILL, and checks that
# no answered score was lost and (for SIGTERM) that no stored score went unanswered.
#   scripts/stop-trials.sh            the full run (about ten seconds here)
#   scripts/stop-trials.sh --short    4 trials of each, for the test command
# With TETHERORB_TEST_POSTGRES set (a PostgreSQL URI) the trials run once more on that database.
# The build folder is $TETHERORB_BUILD_DIR or build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"
trials=50
if [ "${1:-}" = "--short" ]; then trials=4; fi
for program in "$build/services/tetherorb-stop-trials" "$build/services/tetherorb-services"; do
    if [ ! -x "$program" ]; then
        echo "stop-trials: $program is not built (cmake --build $build)" >&2
        exit 2
    fi
done
for signal in TERM KILL; do
    "$build/services/tetherorb-stop-trials" --service "$build/services/tetherorb-services" \
        --trials "$trials" --clients 64 --signal "$signal"
done
if [ -n "${TETHERORB_TEST_POSTGRES:-}" ]; then
    for signal in TERM KILL; do
        "$build/services/tetherorb-stop-trials" --service "$build/services/tetherorb-services" \
            --trials "$trials" --clients 64 --signal "$signal" --db "$TETHERORB_TEST_POSTGRES"
    done
fi
