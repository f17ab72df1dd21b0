# Figures of the test form control in our container next to Wine's atl host window, the hosts in
# turn cycle by cycle: time from creation to active in place with its initial update run,
# teardown, the container's stages per cycle, and memory and windows over 1,000 pairs.
add_executable(form_bench ${CMAKE_CURRENT_LIST_DIR}/form_bench.cpp)
target_link_libraries(form_bench PRIVATE host_comparison)
target_include_directories(form_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/controlkit)
add_dependencies(form_bench npovax form_test_module)
add_test(NAME form_bench COMMAND form_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(form_bench PROPERTIES LABELS bench TIMEOUT 600 RESOURCE_LOCK form_test_registration)
