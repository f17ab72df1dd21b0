# Figures of a link click reaching the agent, from a real mouse press, next to a bare mailbox
# write and PostMessage, an HTTP/1.1 exchange over loopback and a JSON message over a pipe, each
# to a helper process. Its helper takes the agent's window class: one at a time with the agent's
# tests. Its presses go through the system's mouse input: on the desktop of the programs that
# need the foreground, one at a time with them.
set(link_bench_shared ${CMAKE_CURRENT_LIST_DIR}/pipe_reader.cpp ${CMAKE_CURRENT_LIST_DIR}/read_stamp.cpp)
add_executable(link_bench_peer ${CMAKE_CURRENT_LIST_DIR}/link_bench_peer.cpp ${CMAKE_CURRENT_LIST_DIR}/loopback_listener.cpp
                               ${link_bench_shared})
target_include_directories(link_bench_peer PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(link_bench_peer PRIVATE agentlink_protocol ws2_32 user32)
add_executable(link_bench ${CMAKE_CURRENT_LIST_DIR}/link_bench.cpp ${link_bench_shared})
target_link_libraries(link_bench PRIVATE bench_figures agentlink_protocol fixture_atl_host framework test_support tressel_type_library ws2_32 ole32
                                         user32)
add_dependencies(link_bench link_bench_peer tressel focus_desktop)
add_test(NAME link_bench COMMAND link_bench WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(link_bench PROPERTIES LABELS bench RESOURCE_LOCK "agent;desktop_focus" ENVIRONMENT TEST_DESKTOP=Focus
                                           TIMEOUT 300)
