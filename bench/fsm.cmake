# The state machine and cooldown benchmark.
target_link_libraries(${target} PRIVATE tetherorb_fsm)
