add_executable(tetherorb-netprobe
    ${CMAKE_CURRENT_LIST_DIR}/netprobe_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/netprobe/ProbeOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/netprobe/ProbeRun.cpp)
target_include_directories(tetherorb-netprobe PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tetherorb-netprobe PRIVATE tetherorb_net CLI11::CLI11)
tetherorb_warnings(tetherorb-netprobe)
