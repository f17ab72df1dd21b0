# add_pe_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...] [TIMEOUT s] [FOCUS])
# A GoogleTest program built as a PE executable; ctest runs each case under Wine. FOCUS: the
# program has cases that need the foreground or the keyboard focus; its cases run one at a time
# with those of the other such programs, on the desktop they share (tools/focus_desktop).
include(GoogleTest)
function(add_pe_gtest name)
  cmake_parse_arguments(T "FOCUS" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_FOCUS)
    list(APPEND T_RESOURCE_LOCK desktop_focus)
    # focus_desktop ends a case a little before ctest would, with what the case started: Wine's
    # processes outlive ctest's end of the case, and would stay on the shared desktop.
    math(EXPR limit "${T_TIMEOUT} - 10")
    string(REPLACE ";" [[\\\\\\\\;]] environment "TEST_DESKTOP=Focus;FOCUS_DESKTOP_LIMIT=${limit}")
    list(APPEND props ENVIRONMENT "${environment}")
    add_dependencies(${name} focus_desktop)
  endif()
  if(T_RESOURCE_LOCK)
    # Several locks stay one list value only when their separators are escaped for each of the
    # three list expansions between here and the discovered tests' properties; unescaped, a
    # case took its first lock only.
    string(REPLACE ";" [[\\\\\\\\;]] locks "${T_RESOURCE_LOCK}")
    list(APPEND props RESOURCE_LOCK "${locks}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                       PROPERTIES ${props})
endfunction()
