# The request encoder, byte for byte as the agent reads and writes the mailbox.
add_pe_gtest(encoder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoder_test.cpp
  LIBS agentlink_encoder)
