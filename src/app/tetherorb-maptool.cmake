# The map authoring tool: the tool's library from src/game/maptool with its command line.
add_executable(tetherorb-maptool ${CMAKE_CURRENT_LIST_DIR}/maptool_main.cpp ${CMAKE_CURRENT_LIST_DIR}/MaptoolOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/AssetsFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramScreenshot.cpp)
target_link_libraries(tetherorb-maptool PRIVATE tetherorb_game_maptool tetherorb_engine_input tetherorb_engine_render
    tetherorb_engine_tween tetherorb_engine_ui CLI11::CLI11)
target_compile_definitions(tetherorb-maptool PRIVATE TETHERORB_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
tetherorb_warnings(tetherorb-maptool)
