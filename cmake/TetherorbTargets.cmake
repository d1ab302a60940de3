# Helpers that give every target of the project the same shape.
#
#   tetherorb_library(NAME <target> [DEPS <targets...>] [PCH <headers...>])
#       A static library from the .cpp files of the calling directory (and its internal/ folder).
#       Headers are included as "<dir>/<Header>.h" from src/.
#   tetherorb_test(NAME <target> [DEPS <targets...>])
#       One GoogleTest executable from the .cpp files of the calling directory, registered with CTest.

function(tetherorb_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TETHERORB_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(tetherorb_library)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;PCH" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
    if(EMSCRIPTEN)
        # The browser build: browser/NAME.cpp stands in for NAME.cpp or internal/NAME.cpp (the platform's
        # backend of a header).
        file(GLOB browser_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/browser/*.cpp)
        foreach(browser_source IN LISTS browser_sources)
            get_filename_component(browser_name ${browser_source} NAME)
            list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${browser_name}
                ${CMAKE_CURRENT_SOURCE_DIR}/internal/${browser_name})
        endforeach()
        list(APPEND sources ${browser_sources})
    endif()
    if(NOT sources)
        # Header-only so far: an interface target with the same name and dependencies.
        add_library(${ARG_NAME} INTERFACE)
        target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    if(ARG_PCH)
        target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
    endif()
    tetherorb_warnings(${ARG_NAME})
endfunction()

function(tetherorb_test)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;PCH" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(STATUS "${ARG_NAME}: no test sources yet")
        return()
    endif()
    add_executable(${ARG_NAME} ${sources})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # Shared helpers: #include "support/TempFolder.h", "support/LogCapture.h".
    target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${ARG_NAME} PRIVATE
        TETHERORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TETHERORB_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    if(ARG_PCH)
        target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
    endif()
    tetherorb_warnings(${ARG_NAME})
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES TIMEOUT 120)
endfunction()
