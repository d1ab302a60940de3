target_link_libraries(${target} PRIVATE tetherorb_services_lib)
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(${target} PRIVATE TETHERORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
