# Figures of the agent's results page with 10, 100 and 1,000 links in pagehost: time to shown and
# painted by stage, and windows, GDI objects and memory per link and after the page goes. It
# runs the agent, pagehost's page window and TRESSEL.OCX as the build registered it.
add_executable(scale_bench ${CMAKE_CURRENT_LIST_DIR}/scale_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/scale_pagehost.cpp
                           ${CMAKE_SOURCE_DIR}/tools/pagehost/page_handover.cpp
                           ${CMAKE_SOURCE_DIR}/tests/search/search_host.cpp)
target_include_directories(scale_bench PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/search)
target_link_libraries(scale_bench PRIVATE bench_figures tarvik_agent_core agent_driver agentlink_protocol process_resources
                                          test_support tressel_type_library psapi ole32 oleaut32 user32)
add_dependencies(scale_bench pagehost npovax tressel tarvik_agent)
add_test(NAME scale_bench COMMAND scale_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(scale_bench PROPERTIES LABELS bench TIMEOUT 900
                                            RESOURCE_LOCK "agent;page_window;tressel_registration")
