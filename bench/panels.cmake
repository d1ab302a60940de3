# The start screen's panels, headless in the game scene (the tests' game harness).
target_link_libraries(${target} PRIVATE tetherorb_screens tetherorb_game_scene)
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(${target} PRIVATE TETHERORB_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
