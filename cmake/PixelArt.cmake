# compile_pixel_art(<rc> <art>...): turns each picture drawn as character art (tools/pixel_art),
# NAME.bmp.art or NAME.cur.art, into the bitmap NAME.bmp or the cursor NAME.cur in the current
# binary folder, and makes the resource script <rc>, which names those files, depend on them and
# find them. The generator is built for this machine with its own compiler, by the first folder
# that asks for it.
find_program(HOST_CXX NAMES clang++ c++ g++ REQUIRED)
set(PIXEL_ART ${CMAKE_BINARY_DIR}/host/pixel_art)

function(compile_pixel_art rc)
  if(NOT TARGET pixel_art)
    set(generator ${CMAKE_SOURCE_DIR}/tools/pixel_art/pixel_art.cpp)
    add_custom_command(OUTPUT ${PIXEL_ART}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
                       COMMAND ${HOST_CXX} -std=c++17 -O2 -Wall -Wextra -o ${PIXEL_ART} ${generator}
                       DEPENDS ${generator}
                       COMMENT "Building the pixel-art generator for this machine")
    add_custom_target(pixel_art DEPENDS ${PIXEL_ART})
  endif()
  set(outputs)
  foreach(art IN LISTS ARGN)
    get_filename_component(source ${art} ABSOLUTE)
    get_filename_component(name ${art} NAME)
    string(REGEX REPLACE "\\.art$" "" name ${name})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${output}
                       COMMAND ${PIXEL_ART} ${source} ${output}
                       DEPENDS ${PIXEL_ART} ${source}
                       COMMENT "Drawing ${name} from its character art")
    list(APPEND outputs ${output})
  endforeach()
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${outputs})
  set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
