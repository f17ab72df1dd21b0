# Tests of the shared section and agent discovery. They all
# use the prefix's agent window class, ready event, registry key or section: one at a time.
add_pe_gtest(agentlink_find_agent
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_agent_test.cpp
  LIBS agentlink agent_driver
  RESOURCE_LOCK agent
  DEPENDS tarvik_agent tressel)

add_pe_gtest(agentlink_find_agent_slow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_agent_slow_test.cpp
  LIBS agentlink agent_driver
  LABELS slow
  RESOURCE_LOCK agent
  DEPENDS tarvik_agent tressel)

add_pe_gtest(agentlink_shared_section
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_section_test.cpp
  LIBS agentlink_encoder agent_driver
  RESOURCE_LOCK agent
  DEPENDS tarvik_agent tressel)
