# Cross build for 32-bit Windows with Debian's mingw-w64: programs compile and link with the
# POSIX thread model; libraries link with the win32 model's runtime (library-link-rules.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(MINGW_LIBRARY_LINK_DRIVER_C i686-w64-mingw32-gcc-win32)
set(MINGW_LIBRARY_LINK_DRIVER_CXX i686-w64-mingw32-g++-win32)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/library-link-rules.cmake)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
