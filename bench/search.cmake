# Figures of the Search control in our container: from NPP_New of a Search embed to its query
# line filled from the substitute agent (104 and 2002 answered), next to a bare SendMessage round
# trip with a mailbox copy to the agent's window in the same run.
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/process_sample.cpp
                            ${CMAKE_SOURCE_DIR}/tests/search/search_host.cpp)
target_link_libraries(search_bench PRIVATE fake_browser fixture_test_control agentlink_protocol agent_driver test_support
                                           tressel_type_library psapi ole32 oleaut32)
target_include_directories(search_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/search)
add_dependencies(search_bench npovax tressel tarvik_agent)
add_test(NAME search_bench COMMAND search_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(search_bench PROPERTIES LABELS bench TIMEOUT 600 RESOURCE_LOCK "agent;tressel_registration")
