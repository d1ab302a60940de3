#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly on WebGL2) with Debian's emscripten, offline after the first
# run: the libraries' sources come from Debian's source packages (apt-get source) and are built once into a
# cache outside the source tree.
#   scripts/web.sh [libs|game|all]      (default: all)
# Cache: $TETHERORB_WEB_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/tetherorb-web (sources/, build/, prefix/).
# Output: $TETHERORB_WEB_BUILD_DIR, else build-web/ beside the sources; the page and its files are in
# build-web/site/, which `tetherorb-services --web build-web/site` serves.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${TETHERORB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tetherorb-web}"
out="${TETHERORB_WEB_BUILD_DIR:-$root/build-web}"
jobs="${TETHERORB_WEB_JOBS:-4}"
what="${1:-all}"

# Debian's emscripten finds its node modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "web: $1 is missing (apt-get install $2)" >&2
        exit 1
    fi
}
need emcmake emscripten
need emmake emscripten
need dpkg-source dpkg-dev
need tclsh tcl

# The game's asset loader and HTTP worker use threads: every object is built with shared-memory atomics.
web_flags="-pthread"
mkdir -p "$cache/sources" "$cache/build" "$cache/prefix"
prefix="$cache/prefix"

# Source packages, fetched once through a private apt state that has only Debian's deb-src line.
source_packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d pugixml sqlite3 protobuf openssl)
fetch_sources() {
    local apt="$cache/apt" missing=()
    for p in "${source_packages[@]}"; do
        if ! compgen -G "$cache/sources/$p-[0-9]*/" >/dev/null; then missing+=("$p"); fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$apt/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=-"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=root")
    echo "web: fetching the sources of ${missing[*]} (once)"
    apt-get "${opts[@]}" -q update >/dev/null
    (cd "$cache/sources" && apt-get "${opts[@]}" -q source "${missing[@]}" >/dev/null)
}

source_dir() { compgen -G "$cache/sources/$1-[0-9]*/" | head -n 1 | sed 's:/$::'; }

# One CMake library into the prefix; skipped when its stamp is there.
cmake_lib() {
    local name="$1" src="$2"
    shift 2
    local stamp="$prefix/.built-$name"
    [ -f "$stamp" ] && return 0
    echo "web: building $name"
    emcmake cmake -S "$src" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$web_flags" -DCMAKE_CXX_FLAGS="$web_flags" "$@" >"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log" >&2; exit 1; }
    cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
        cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log" >&2; exit 1; }
    touch "$stamp"
}

# SQLite's one-file source, generated from the source package with tclsh, compiled into a static library.
sqlite_lib() {
    local stamp="$prefix/.built-sqlite3"
    [ -f "$stamp" ] && return 0
    echo "web: building sqlite3"
    local src b="$cache/build/sqlite3"
    src="$(source_dir sqlite3)"
    rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && "$src/configure" --disable-tcl >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1) ||
        { echo "web: could not generate sqlite3.c" >&2; exit 1; }
    emcc -O2 $web_flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    mkdir -p "$prefix/include" && cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
    touch "$stamp"
}

# Header-only libraries and the OpenGL prototypes (Khronos headers, the same on every platform): the desktop
# build's Debian headers, copied into the prefix so that the browser build sees no other system header.
header_libs() {
    local d
    for d in nlohmann CLI asio concurrentqueue KHR GL/glcorearb.h; do
        if [ ! -e "/usr/include/$d" ]; then
            echo "web: /usr/include/$d is missing (scripts/deps.sh installs it)" >&2
            exit 1
        fi
        rm -rf "$prefix/include/$d" && mkdir -p "$(dirname "$prefix/include/$d")" &&
            cp -r "/usr/include/$d" "$prefix/include/$d"
    done
    cp /usr/include/asio.hpp "$prefix/include/"
}

# OpenSSL's libcrypto (the digests), with its own Configure: a generic 32-bit target without assembly.
openssl_lib() {
    local stamp="$prefix/.built-openssl"
    [ -f "$stamp" ] && return 0
    echo "web: building openssl"
    local b="$cache/build/openssl"
    rm -rf "$b" && cp -r "$(source_dir openssl)" "$b"
    (cd "$b" && CFLAGS="$web_flags" emconfigure ./Configure linux-generic32 no-asm no-threads no-shared \
        no-dso no-engine no-afalgeng no-tests --prefix="$prefix" --libdir=lib &&
        sed -i 's|^CROSS_COMPILE=.*|CROSS_COMPILE=|' Makefile &&
        emmake make -j "$jobs" build_generated libcrypto.a && cp libcrypto.a "$prefix/lib/" &&
        cp -r include/openssl "$prefix/include/") >"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
    touch "$stamp"
}

build_libs() {
    fetch_sources
    mkdir -p "$prefix/lib" "$prefix/include"
    cmake_lib freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    cmake_lib box2d "$(source_dir box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
        -DBOX2D_BUILD_DOCS=OFF
    cmake_lib pugixml "$(source_dir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
    cmake_lib sdl2 "$(source_dir libsdl2)" -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON
    cmake_lib sdl2-image "$(source_dir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF
    cmake_lib sdl2-mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MP3_DRMP3=ON \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
    cmake_lib sdl2-ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_VENDORED=OFF
    cmake_lib protobuf "$(source_dir protobuf)" -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
        -Dprotobuf_WITH_ZLIB=OFF -Dprotobuf_BUILD_SHARED_LIBS=OFF
    sqlite_lib
    openssl_lib
    header_libs
    echo "web: libraries in $prefix"
}

build_game() {
    build_libs # each library only once: the rest are skipped
    emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTETHERORB_TESTS=OFF -DTETHERORB_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
    cmake --build "$out" -j "$jobs" --target tetherorb tetherorb-fetch-check
    mkdir -p "$out/site" "$out/fetch-check"
    cp "$root/web/index.html" "$out/site/index.html"
    cp "$out"/src/app/tetherorb.{js,worker.js,wasm,data} "$out/site/"
    # The browser test's check of the fetch backend, served by the test itself.
    cp "$root/tests/web/fetch/fetch.html" "$out/fetch-check/index.html"
    cp "$out"/tests/web/fetch/tetherorb-fetch-check.{js,worker.js,wasm} "$out/fetch-check/"
    echo "web: built $out/site; serve it with: tetherorb-services --web $out/site"
}

case "$what" in
libs) build_libs ;;
game) build_game ;;
all) build_libs && build_game ;;
*) echo "usage: scripts/web.sh [libs|game|all]" >&2; exit 2 ;;
esac
