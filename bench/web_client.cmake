target_link_libraries(${target} PRIVATE tetherorb_datanet tetherorb_engine_web)
