# The browser build's libraries (emcmake cmake, run by scripts/web.sh): the same libraries as the desktop
# build, built for WebAssembly into scripts/web.sh's prefix. HTTP goes through the browser, so libcurl and
# OpenSSL's TLS are not needed (its libcrypto gives the digests); the tests, benchmarks, tools and the service are desktop programs.
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image decodes and saves PNG and JPEG with its built-in stb code, yet its package file still asks for
# libjpeg and libpng: empty stand-ins answer that.
foreach(builtin JPEG::JPEG PNG::PNG)
    add_library(${builtin} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image CONFIG REQUIRED)
foreach(sdl SDL2 SDL2_mixer SDL2_ttf SDL2_image)
    if(NOT TARGET ${sdl}::${sdl})
        add_library(${sdl}::${sdl} INTERFACE IMPORTED)
        set_target_properties(${sdl}::${sdl} PROPERTIES INTERFACE_LINK_LIBRARIES ${sdl}::${sdl}-static)
    endif()
endforeach()
find_package(box2d CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(Protobuf CONFIG REQUIRED)

find_path(TETHERORB_WEB_INCLUDE NAMES sqlite3.h nlohmann/json.hpp REQUIRED)
find_library(TETHERORB_WEB_SQLITE NAMES sqlite3 REQUIRED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${TETHERORB_WEB_SQLITE}
    INTERFACE_INCLUDE_DIRECTORIES ${TETHERORB_WEB_INCLUDE})
find_library(TETHERORB_WEB_CRYPTO NAMES crypto REQUIRED)
add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION ${TETHERORB_WEB_CRYPTO}
    INTERFACE_INCLUDE_DIRECTORIES ${TETHERORB_WEB_INCLUDE})
foreach(header_only nlohmann_json::nlohmann_json CLI11::CLI11)
    add_library(${header_only} INTERFACE IMPORTED)
    set_target_properties(${header_only} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TETHERORB_WEB_INCLUDE})
endforeach()

add_library(tetherorb_asio INTERFACE)
target_compile_definitions(tetherorb_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_include_directories(tetherorb_asio SYSTEM INTERFACE ${TETHERORB_WEB_INCLUDE})
target_link_libraries(tetherorb_asio INTERFACE Threads::Threads)
add_library(tetherorb_concurrentqueue INTERFACE)
target_include_directories(tetherorb_concurrentqueue SYSTEM INTERFACE ${TETHERORB_WEB_INCLUDE}/concurrentqueue)

# Emscripten 3.1.6's libc++ lacks a few C++20 pieces the code uses; the routines' coroutines need tail
# calls (without them they overflow the stack at run time); every object shares memory with the threads.
add_compile_options(-pthread -fexceptions -mtail-call -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option
    "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/LibcxxCompat.h"
    "SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/include")
add_link_options(-pthread -fexceptions -mtail-call)
