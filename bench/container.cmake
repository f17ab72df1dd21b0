# Figures of the plug-in's container: time per hosted control from NPP_New to in-place active
# and from NPP_Destroy to released, and memory and GDI/USER objects over 1,000 cycles.
add_executable(container_bench ${CMAKE_CURRENT_LIST_DIR}/container_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/process_sample.cpp)
target_link_libraries(container_bench PRIVATE fake_browser fixture_test_control psapi)
add_dependencies(container_bench npovax)
add_test(NAME container_bench COMMAND container_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(container_bench PROPERTIES LABELS bench TIMEOUT 300)
