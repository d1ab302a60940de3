target_link_libraries(${target} PRIVATE tetherorb_screens)
# The game harness of the tests drives the scene with its screens headless on the shipped content.
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(${target} PRIVATE TETHERORB_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
