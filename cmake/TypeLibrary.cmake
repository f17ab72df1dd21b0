# compile_type_library(<idl> <rc>): compiles <idl> (relative to the current source folder) with widl
# into a type library of the same name in the current binary folder, and makes the resource script
# <rc>, which embeds it as TYPELIB 1, depend on it and find it.
function(compile_type_library idl rc)
  get_filename_component(name ${idl} NAME_WE)
  get_filename_component(source ${idl} ABSOLUTE)
  set(tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.tlb)
  add_custom_command(OUTPUT ${tlb}
                     COMMAND i686-w64-mingw32-widl -t --win32 -I/usr/include/wine/wine/windows
                             -L/usr/lib/i386-linux-gnu/wine/i386-windows -o ${tlb} ${source}
                     DEPENDS ${source}
                     COMMENT "Compiling the type library ${name}.tlb")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb}
                              INCLUDE_DIRECTORIES ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
