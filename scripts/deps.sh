#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the game need.
# Non-interactive and safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libmp3lame-dev
    libbox2d-dev nlohmann-json3-dev libpugixml-dev
    libcurl4-openssl-dev libssl-dev libsqlite3-dev sqlite3
    libasio-dev libconcurrentqueue-dev
    libprotobuf-dev protobuf-compiler
    libcli11-dev libcpp-httplib-dev
    libboost-dev libpqxx-dev postgresql-15
    fonts-wqy-microhei xvfb xauth
    librsvg2-bin lintian
    libgl-dev libegl1 libegl-mesa0 libgl1-mesa-dri
)

# The picture and flag generators (tools/pictures, tools/flags) run on Node.js with npm. A machine that has
# both already (from Debian or from NodeSource, whose nodejs carries its own npm and conflicts with Debian's
# npm package) keeps them.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "deps: all ${#packages[@]} packages present"
    exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "deps: done"
