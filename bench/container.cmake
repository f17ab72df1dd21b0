# Figures of hosting: the Search, Hyperlink and test controls in the plug-in's container next to
# Wine's atl host window, the hosts in turn cycle by cycle, with the container's stages per cycle
# and memory and windows over 1,000 pairs. Takes the agent's key away while it runs.
add_executable(container_bench ${CMAKE_CURRENT_LIST_DIR}/container_bench.cpp)
target_link_libraries(container_bench PRIVATE host_comparison agent_driver tressel_type_library)
add_dependencies(container_bench npovax tressel)
add_test(NAME container_bench COMMAND container_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(container_bench PROPERTIES LABELS bench TIMEOUT 600 RESOURCE_LOCK "agent;tressel_registration")
