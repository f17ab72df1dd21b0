# target_module_definition(<target> <def>): gives the library <target> the export list <def>
# (relative to the current source folder). A .def names the 32-bit __stdcall symbols of the exports
# ("DllCanUnloadNow = DllCanUnloadNow@0"); x86-64 has one undecorated convention, so the 64-bit build
# links a copy without those names.
function(target_module_definition target def)
  get_filename_component(source ${def} ABSOLUTE)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    file(READ ${source} exports)
    string(REGEX REPLACE "[ \t]*=[ \t]*[A-Za-z_][A-Za-z0-9_]*@[0-9]+" "" exports "${exports}")
    get_filename_component(name ${def} NAME)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name})
    file(CONFIGURE OUTPUT ${source} CONTENT "${exports}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  endif()
  target_sources(${target} PRIVATE ${source})
endfunction()
