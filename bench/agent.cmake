# Figures of the substitute agent: a sent 104 and 2002 next to a bare round trip, with the report
# before each answer and once the commands pause; one request as large as the mailbox, a flood
# of 20,000 searches, a query over 10,000 documents.  Runs the agent: one at a time with its tests.
add_executable(agent_bench ${CMAKE_CURRENT_LIST_DIR}/agent_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/agent_exchanges.cpp)
target_link_libraries(agent_bench PRIVATE bench_figures tarvik_agent_core agent_driver agentlink_protocol agentlink_encoder)
add_dependencies(agent_bench tarvik_agent tressel)
add_test(NAME agent_bench COMMAND agent_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(agent_bench PROPERTIES LABELS bench RESOURCE_LOCK agent TIMEOUT 300)
