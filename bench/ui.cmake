target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/app/UIDemo.cpp)
target_link_libraries(${target} PRIVATE tetherorb_engine_ui tetherorb_game_scene)
