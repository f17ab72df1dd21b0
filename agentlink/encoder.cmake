# The agent link's request encoder with its descriptor tables and process-heap helpers.
add_library(agentlink_encoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_cursors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_lifetime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap_windows.cpp)
target_include_directories(agentlink_encoder PUBLIC ${CMAKE_SOURCE_DIR})
