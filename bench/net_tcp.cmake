target_link_libraries(${target} PRIVATE tetherorb_net tetherorb_asio)
