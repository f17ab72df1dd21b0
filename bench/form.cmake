# Figures of the test form control in our container next to Wine's atl host window in the same
# run: time from creation to active in place with its initial update run, teardown, and memory,
# heap and windows over 1,000 cycles of each.
add_executable(form_bench ${CMAKE_CURRENT_LIST_DIR}/form_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/process_sample.cpp)
target_link_libraries(form_bench PRIVATE fake_browser fixture_test_control test_support psapi ole32 oleaut32)
target_include_directories(form_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/controlkit)
add_dependencies(form_bench npovax form_test_module)
add_test(NAME form_bench COMMAND form_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(form_bench PROPERTIES LABELS bench TIMEOUT 600 RESOURCE_LOCK form_test_registration)
