#!/usr/bin/env bash
# Builds the Debian packages tetherorb (the game and its tools) and tetherorb-services (the data service
# under systemd) from the build in build/ (or $TETHERORB_BUILD_DIR), into dist/ or the folder given.
#   scripts/package.sh [OUT-DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHERORB_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)"

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target tetherorb_install_inputs
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
for deb in "$out"/tetherorb_*.deb "$out"/tetherorb-services_*.deb; do
    echo "package: $deb"
done
