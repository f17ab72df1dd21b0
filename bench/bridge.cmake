# Figures of Enter in a page until the agent has the query: the extension through the native
# messaging host in Chromium, the same browser's page with fetch() to a loopback HTTP bridge on the
# host's session, and the Search embed of the plug-in in the fake browser, cycle by cycle in one
# run; and the host's start on its own. Drives the prefix's agent and the controls' registration.
add_executable(bridge_bench_plugin ${CMAKE_CURRENT_LIST_DIR}/bridge_bench_plugin.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/search/search_host.cpp)
target_link_libraries(bridge_bench_plugin PRIVATE bench_figures fake_browser fixture_test_control agentlink_protocol agent_driver
                                                  test_support tressel_type_library psapi ole32 oleaut32)
target_include_directories(bridge_bench_plugin PRIVATE ${CMAKE_SOURCE_DIR}/tests/search)
add_dependencies(bridge_bench_plugin npovax tressel tarvik_agent)
add_executable(bridge_bench_http ${CMAKE_CURRENT_LIST_DIR}/bridge_bench_http.cpp ${CMAKE_CURRENT_LIST_DIR}/loopback_listener.cpp)
target_link_libraries(bridge_bench_http PRIVATE nativehost_core ws2_32)
add_dependencies(bridge_bench_http tressel)
add_test(NAME bridge_bench COMMAND node ${CMAKE_CURRENT_LIST_DIR}/bridge_bench.js)
set_tests_properties(bridge_bench PROPERTIES LABELS bench TIMEOUT 600 PROCESSORS 2
  RESOURCE_LOCK "agent;tressel_registration"
  ENVIRONMENT "BROWSER_TEST_EXTENSION=${CMAKE_BINARY_DIR}/extension;BROWSER_TEST_WORK=${CMAKE_CURRENT_BINARY_DIR}/work/bridge_bench;BROWSER_TEST_HOST=${CMAKE_BINARY_DIR}/tarvik_host.sh;BROWSER_TEST_WINE_RUN=${WINE_RUN};BROWSER_TEST_BIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
