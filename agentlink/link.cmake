# Agent discovery, linked into TRESSEL.OCX and into the tests that exercise it directly.
add_library(agentlink STATIC
  ${CMAKE_CURRENT_LIST_DIR}/agent_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_agent.cpp)
target_include_directories(agentlink PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(agentlink PUBLIC user32 advapi32)

# TRESSEL.OCX: the shared mailbox section and its exports, the per-process attach count.
add_library(tressel SHARED
  ${CMAKE_CURRENT_LIST_DIR}/shared_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_entry.cpp
  ${CMAKE_SOURCE_DIR}/resources/tressel/tressel.def
  ${CMAKE_SOURCE_DIR}/resources/tressel/version.rc)
set_target_properties(tressel PROPERTIES OUTPUT_NAME TRESSEL PREFIX "" SUFFIX .OCX)
target_link_libraries(tressel PRIVATE agentlink)
