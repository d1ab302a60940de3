# The probe's run and options as a library, so that tests drive it against a test gateway.
add_library(tetherorb_netprobe STATIC
    ${CMAKE_CURRENT_LIST_DIR}/netprobe/ProbeOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/netprobe/ProbeRun.cpp)
target_include_directories(tetherorb_netprobe PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tetherorb_netprobe PUBLIC tetherorb_net)
tetherorb_warnings(tetherorb_netprobe)

add_executable(tetherorb-netprobe ${CMAKE_CURRENT_LIST_DIR}/netprobe_main.cpp)
target_link_libraries(tetherorb-netprobe PRIVATE tetherorb_netprobe CLI11::CLI11)
tetherorb_warnings(tetherorb-netprobe)
