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
