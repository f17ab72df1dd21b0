# Figures of a search's page switch in pagehost: Enter in the search page to the results page
# painted with its links, the handover included, with TRESSEL.OCX kept from page to page or freed
# between the pages, cycle by cycle in one run. Drives the prefix's agent and the controls'
# registration, and its pagehost takes the pages handed to any page window of the prefix; Enter
# reaches the Search form only while it has the keyboard focus, on the desktop of the focus cases.
add_executable(page_switch_bench ${CMAKE_CURRENT_LIST_DIR}/page_switch_bench.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/search/search_host.cpp
                                 ${CMAKE_SOURCE_DIR}/tools/pagehost/page_handover.cpp)
target_link_libraries(page_switch_bench PRIVATE bench_figures agentlink_protocol agent_driver test_support tressel_type_library psapi ole32 oleaut32)
target_include_directories(page_switch_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/search)
add_dependencies(page_switch_bench npovax tressel tarvik_agent pagehost focus_desktop)
add_test(NAME page_switch_bench COMMAND page_switch_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(page_switch_bench PROPERTIES LABELS bench TIMEOUT 600 ENVIRONMENT TEST_DESKTOP=Focus
  RESOURCE_LOCK "agent;tressel_registration;page_window;desktop_focus")
