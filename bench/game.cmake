target_link_libraries(${target} PRIVATE tetherorb_game tetherorb_game_scene)
# The game harness of the tests drives the scene headless on the shipped content.
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(${target} PRIVATE TETHERORB_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
