#!/usr/bin/env bash
# Makes the country table and its flags from npm packages (fetched into a temporary folder, pinned
# versions) and Debian's rsvg-convert:
#   assets/Tetherorb/Config/CountryConfig.json
#   assets/Tetherorb/Res/Textures/Flags/<ID>.png   (96 x 72, the flag of the country with that ID)
# Usage: tools/flags/make_countries.sh [OUT_DIR]   (default assets/Tetherorb)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../assets/Tetherorb}"
command -v rsvg-convert >/dev/null || { echo "make_countries: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --silent --no-save --no-audit --no-fund --prefix "$work" \
    flag-icons@7.6.0 countries-list@3.4.1 i18n-iso-countries@7.14.0 >/dev/null
mkdir -p "$out/Res/Textures/Flags"
rm -f "$out/Res/Textures/Flags/"*.png
node "$here/countries.js" "$work/node_modules" "$out" | while read -r id code; do
    rsvg-convert -w 96 -h 72 "$work/node_modules/flag-icons/flags/4x3/$code.svg" -o "$out/Res/Textures/Flags/$id.png"
done
echo "make_countries: $(ls "$out/Res/Textures/Flags" | wc -l) flags and Config/CountryConfig.json in $out"
