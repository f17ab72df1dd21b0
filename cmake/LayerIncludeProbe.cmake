# cmake -DCOMPILER=<c++> -DINCLUDES=<dir|dir...> -DDEFINITIONS=<def|def...> -DHEADER=<header>
#       -DEXPECTED=builds|fails -DWORK_DIR=<dir> -P LayerIncludeProbe.cmake
# Compiles a source file that includes <header> with the given include roots and definitions.
# "builds": the compile succeeds. "fails": the compile fails because <header> is not found
# (any other error fails the probe, so a broken compile line cannot pass for a fence).
foreach(var COMPILER HEADER EXPECTED WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LayerIncludeProbe: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
list(TRANSFORM include_dirs PREPEND "-I")
list(TRANSFORM definitions PREPEND "-D")

file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/probe.cpp "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${definitions} ${include_dirs}
                        ${WORK_DIR}/probe.cpp
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

string(FIND "${output}" "${HEADER}: No such file or directory" not_found)
if(EXPECTED STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile with these include roots:\n${output}")
  endif()
elseif(EXPECTED STREQUAL "fails")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled with these include roots; it should not be found")
  elseif(not_found EQUAL -1)
    message(FATAL_ERROR "${HEADER} did not compile, but not because it was not found:\n${output}")
  endif()
else()
  message(FATAL_ERROR "LayerIncludeProbe: EXPECTED is builds or fails, not ${EXPECTED}")
endif()
message(STATUS "${HEADER}: ${EXPECTED} as expected with ${include_dirs}")
