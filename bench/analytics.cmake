target_link_libraries(${target} PRIVATE tetherorb_analytics tetherorb_engine_web tetherorb_services_lib)
target_compile_definitions(${target} PRIVATE TETHERORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
