# The agent link's portable encoder: records, descriptor tables, cursors, heap helpers and the
# HRESULT values, with no Windows header.  The native sanitized build includes this file too
# and gets the C heap in place of the process heap.
set(AGENTLINK_ENCODER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_cursors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_lifetime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap.cpp)
# The process heap binding is Win32 and lives beside this folder; other builds take the C heap.
if(NOT WIN32)
  list(APPEND AGENTLINK_ENCODER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/heap_host.cpp)
endif()
add_library(agentlink_encoder STATIC ${AGENTLINK_ENCODER_SOURCES})
get_filename_component(agentlink_encoder_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
target_include_directories(agentlink_encoder PUBLIC ${agentlink_encoder_root})
