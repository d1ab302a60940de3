#!/usr/bin/env bash
# Renders the load window's picture from loading.svg (rsvg-convert, Debian's librsvg2-bin).
#   tools/pictures/make_loading.sh      writes assets/Tetherorb/Res/Textures/Loading.png
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../../assets/Tetherorb/Res/Textures/Loading.png"
rsvg-convert --format=png --width=480 --height=520 "$here/loading.svg" --output "$out"
echo "wrote $out"
