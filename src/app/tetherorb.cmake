add_executable(tetherorb ${CMAKE_CURRENT_LIST_DIR}/tetherorb_main.cpp ${CMAKE_CURRENT_LIST_DIR}/DataFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AssetsFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/FSMDemo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UIDemo.cpp ${CMAKE_CURRENT_LIST_DIR}/UIFrameworkDemo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramScreenshot.cpp)
target_link_libraries(tetherorb PRIVATE tetherorb_shell tetherorb_engine_prefs tetherorb_engine_input
    tetherorb_engine_audio tetherorb_engine_physics tetherorb_engine_render tetherorb_engine_tween
    tetherorb_engine_ui tetherorb_engine_web tetherorb_fsm tetherorb_ui tetherorb_game tetherorb_game_scene
    tetherorb_screens CLI11::CLI11)
target_compile_definitions(tetherorb PRIVATE TETHERORB_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
tetherorb_warnings(tetherorb)
if(EMSCRIPTEN)
    # The browser build: WebGL2, the assets and the font preloaded at the paths the desktop build reads,
    # the saved state on IndexedDB (mounted by web/index.html), HTTP through fetch, the threads on workers.
    set(font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
    target_link_options(tetherorb PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=128MB -sPTHREAD_POOL_SIZE=6 -sFORCE_FILESYSTEM=1 -lidbfs.js
        "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
        # SDL's audio and event code calls these JavaScript helpers (names with '$', kept out of the shell).
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library-functions.json
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@${PROJECT_SOURCE_DIR}/assets"
        "SHELL:--preload-file ${font}@${font}")
endif()
