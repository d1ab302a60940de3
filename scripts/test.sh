#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh [ctest arguments...]     e.g. scripts/test.sh -R Prefs
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/deps.sh"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S "$root" -B "$build" -G Ninja -DTETHERORB_WERROR="$werror" >/dev/null
cmake --build "$build" -j "$jobs"

# The service's tests also run against PostgreSQL: one throwaway cluster for the whole run, removed after.
pg_dir="$(mktemp -u "${TMPDIR:-/tmp}/tetherorb-pg-XXXXXX")"
cleanup() { bash "$root/scripts/pg-throwaway.sh" stop "$pg_dir" || true; }
trap cleanup EXIT
if uri="$(bash "$root/scripts/pg-throwaway.sh" start "$pg_dir")"; then
    export TETHERORB_TEST_POSTGRES="$uri"
    echo "test: PostgreSQL for the service tests at $uri"
else
    echo "test: PostgreSQL could not be started; its service tests will say so and skip"
fi

cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
