# Figures of the Search start in our container: from NPP_New of a Search embed to its query line
# filled from the substitute agent, in stages, next to the bare 104 + 2002 exchange and two bare
# round trips to the same agent, with the agent's report before each answer and after.
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/search_stage_clock.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/agent_exchanges.cpp
                            ${CMAKE_SOURCE_DIR}/tests/search/search_host.cpp)
target_link_libraries(search_bench PRIVATE bench_figures fake_browser fixture_test_control agentlink_protocol agent_driver test_support
                                           tressel_type_library psapi ole32 oleaut32)
target_include_directories(search_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/search)
add_dependencies(search_bench npovax tressel tarvik_agent)
add_test(NAME search_bench COMMAND search_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(search_bench PROPERTIES LABELS bench TIMEOUT 600 RESOURCE_LOCK "agent;tressel_registration")
