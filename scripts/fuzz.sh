#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan and UBSan) and runs each for a number of inputs or
# for a time.
#   scripts/fuzz.sh [RUNS] [TARGET...]              e.g. scripts/fuzz.sh 1000000 fuzz_frame_parser
#   scripts/fuzz.sh --seconds N [TARGET...]         each target runs for N seconds
# RUNS defaults to 100000; TARGET defaults to every fuzz/fuzz_*.cpp. The seed corpora in fuzz/corpus/<target>/
# are only read: new inputs go to a working corpus under the build directory ($FUZZ_BUILD_DIR, default
# build/fuzz). Needs clang++ and libclang-rt-14-dev (the fuzzer and sanitizer runtimes).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
limit=(-runs=100000)
limit_text="100000 runs"
if [ "${1:-}" = "--seconds" ]; then
    if ! [[ "${2:-}" =~ ^[0-9]+$ ]]; then echo "fuzz: --seconds needs a whole number of seconds" >&2; exit 2; fi
    limit=(-max_total_time="$2")
    limit_text="$2 seconds"
    shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    limit=(-runs="$1")
    limit_text="$1 runs"
    shift
fi
cxx="${CXX_FUZZ:-clang++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz: installing clang and its fuzzer runtime"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        clang libclang-rt-14-dev >/dev/null
fi
jobs="${FUZZ_JOBS:-6}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# The decoders and what they stand on: the net byte layer, the pooled streams, the logging facade, the
# engine core (the object model has a target of its own) and prefs, the HTTP transport and its records,
# the data service's request decoder, and the map data reader.
mapfile -t core_sources < <(cd "$root" && ls src/engine/core/*.cpp)
# The ad centre, its network adapter and the simulated network, with the assets and platform stand-ins and
# the UI the ad views are drawn with.
mapfile -t ads_sources < <(cd "$root" && ls src/ads/*.cpp src/ads/internal/*.cpp src/sdk/union/*.cpp \
    src/engine/assets/*.cpp src/engine/assets/internal/*.cpp src/engine/ui/*.cpp src/engine/ui/internal/*.cpp \
    src/engine/render/*.cpp src/engine/render/internal/*.cpp src/engine/input/*.cpp src/engine/tween/*.cpp src/engine/tween/internal/*.cpp \
    2>/dev/null)
lib_sources=(
    "${core_sources[@]}"
    src/logging/XDebug.cpp src/logging/LogHelper.cpp src/logging/LogWriteOut.cpp
    src/base/MemoryStream.cpp src/base/MemoryStreamManager.cpp
    src/net/ByteMapper.cpp src/net/internal/ByteMapKernels.cpp
    src/net/CircularBuffer.cpp src/net/PacketParser.cpp src/net/MessageResPool.cpp src/net/MPInfo.cpp
    src/net/MessagePacker.cpp src/net/Packet.cpp src/net/VPacketBase.cpp src/net/internal/TypeName.cpp
    src/engine/prefs/PlayerPrefs.cpp src/engine/prefs/PrefsStore.cpp src/engine/prefs/internal/PrefsDatabase.cpp
    src/datanet/JsonMessage.cpp src/datanet/NetMgr.cpp src/datanet/WebChannel.cpp src/datanet/RankConnect.cpp
    services/RequestDecoder.cpp
    "${ads_sources[@]}"
    src/engine/platform/AndroidBridge.cpp src/engine/platform/AndroidJavaObject.cpp
    src/engine/platform/AndroidValue.cpp src/engine/platform/DesktopNativeAdManager.cpp
    src/engine/platform/Settings.cpp src/engine/platform/SystemInfo.cpp
    src/engine/platform/internal/DesktopAndroidClasses.cpp src/engine/platform/DeviceIdentifier.cpp
    src/base/CommonTool.cpp src/base/NXSDK.cpp src/base/Texture2D.cpp
    src/game/config/MapData.cpp src/game/config/ConfigTool.cpp
    src/ui/internal/PictureCodec.cpp
)
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/fuzz" -I"$root/tests" -I"$root/services")
read -r -a sdl_flags <<<"$(pkg-config --cflags sdl2 SDL2_ttf SDL2_image)"
flags+=("${sdl_flags[@]}")

mkdir -p "$out/obj"
objects=()
pids=()
for src in "${lib_sources[@]}"; do
    obj="$out/obj/$(echo "$src" | tr '/' '_').o"
    objects+=("$obj")
    if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ] || [ -n "$(find "$root/src" -name '*.h' -newer "$obj" -print -quit)" ]; then
        "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$root/$src" -o "$obj" &
        pids+=($!)
        if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
    fi
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
for t in "${targets[@]}"; do
    echo "== $t: building"
    if ! "$cxx" "${flags[@]}" -Wall -Wextra -fsanitize=fuzzer "$root/fuzz/$t.cpp" "${objects[@]}" -lsqlite3 -lcrypto -lpthread $(pkg-config --libs sdl2 SDL2_ttf SDL2_image) -o "$out/$t"; then
        echo "== $t: FAILED to build"
        status=1
        continue
    fi
    work="$out/corpus/$t"
    seeds="$root/fuzz/corpus/$t"
    mkdir -p "$work" "$seeds"
    echo "== $t: $limit_text"
    if ! "$out/$t" "${limit[@]}" -max_len=70000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$out/$t-" "$work" "$seeds" 2>&1 | tee "$out/$t.log" | \
            grep -E '^(#[0-9]+[[:space:]]+DONE|Done|==[0-9]+==ERROR|SUMMARY|fuzz check failed|stat::number_of_executed_units)'; then
        :
    fi
    if grep -qE 'ERROR|fuzz check failed|deadly signal' "$out/$t.log"; then
        echo "== $t: FAILED (see $out/$t.log)"
        status=1
    else
        echo "== $t: ok"
    fi
done
exit $status
