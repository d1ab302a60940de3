target_link_libraries(${target} PRIVATE tetherorb_engine_render)
target_link_libraries(${target} PRIVATE tetherorb_engine_ui SDL2_ttf::SDL2_ttf)
