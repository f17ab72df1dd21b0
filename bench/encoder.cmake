# Figures of the request encoder: send and receive times against a plain copy, in turn, and heap traffic.
add_executable(encoder_bench ${CMAKE_CURRENT_LIST_DIR}/encoder_bench.cpp)
target_link_libraries(encoder_bench PRIVATE bench_figures agentlink_protocol)
add_test(NAME encoder_bench COMMAND encoder_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(encoder_bench PROPERTIES LABELS bench TIMEOUT 300)
