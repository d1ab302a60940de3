target_link_libraries(${target} PRIVATE tetherorb_ui)
