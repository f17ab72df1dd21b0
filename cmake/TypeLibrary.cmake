# Wine's IDL files (oaidl.idl, ocidl.idl of libwine-dev), which the type libraries import. They are
# host files, so the search leaves the cross build's root path aside.
find_path(WINE_IDL_DIR oaidl.idl
          PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
                /usr/local/include/wine/wine/windows /usr/local/include/wine/windows
                /opt/wine-stable/include/wine/wine/windows /opt/wine-devel/include/wine/wine/windows
                /opt/wine-staging/include/wine/wine/windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder of Wine's IDL files (oaidl.idl)")
if(NOT WINE_IDL_DIR)
  message(FATAL_ERROR "Wine's IDL files (oaidl.idl) were not found under /usr/include/wine, "
                      "/usr/local/include/wine or /opt/wine-*: install libwine-dev (scripts/setup) "
                      "or give their folder with -DWINE_IDL_DIR=<folder>.")
endif()

# widl of the target's bitness: a 64-bit type library describes 64-bit pointers, and imports
# the 64-bit stdole2.tlb.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WIDL x86_64-w64-mingw32-widl)
  set(WIDL_TARGET --win64)
  set(WIDL_LIBRARY_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
else()
  set(WIDL i686-w64-mingw32-widl)
  set(WIDL_TARGET --win32)
  set(WIDL_LIBRARY_DIR /usr/lib/i386-linux-gnu/wine/i386-windows)
endif()

# compile_type_library(<idl> <rc>): compiles <idl> (relative to the current source folder) with widl
# into a type library of the same name in the current binary folder, and makes the resource script
# <rc>, which embeds it as TYPELIB 1, depend on it and find it.
function(compile_type_library idl rc)
  get_filename_component(name ${idl} NAME_WE)
  get_filename_component(source ${idl} ABSOLUTE)
  set(tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.tlb)
  add_custom_command(OUTPUT ${tlb}
                     COMMAND ${WIDL} -t ${WIDL_TARGET} -I${WINE_IDL_DIR}
                             -L${WIDL_LIBRARY_DIR} -o ${tlb} ${source}
                     DEPENDS ${source}
                     COMMENT "Compiling the type library ${name}.tlb")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb}
                              INCLUDE_DIRECTORIES ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# type_library_ids(<idl> <target>): makes the static library <target> from <idl> (relative to the
# current source folder). Its consumers include <target>.h, which widl writes into the build tree:
# the library, dispatch and event interface and class ids the type library declares, the classes'
# and interfaces' ids also for __uuidof. The library holds the ids' definitions.
function(type_library_ids idl target)
  get_filename_component(source ${idl} ABSOLUTE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
  set(header ${folder}/${target}.h)
  set(ids ${CMAKE_CURRENT_BINARY_DIR}/${target}_ids.c)
  add_custom_command(OUTPUT ${header} ${ids}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${WIDL} -h ${WIDL_TARGET} -I${WINE_IDL_DIR} -o ${header} ${source}
                     COMMAND ${WIDL} -u ${WIDL_TARGET} -I${WINE_IDL_DIR} -o ${ids} ${source}
                     DEPENDS ${source}
                     COMMENT "Generating the ids of the type library ${target}")
  add_library(${target} STATIC ${ids} ${header})
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
