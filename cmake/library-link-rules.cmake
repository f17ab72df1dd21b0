# Libraries (DLLs) link with the driver of the win32 thread model: its C++ runtime calls its
# thread primitives through functions that runtime/ provides without kernel objects,
# where the POSIX model's threads library keeps a thread handle, an event and a TLS slot per
# load that no unload gives back. Programs keep the POSIX model (std::thread, GoogleTest).
# Code compiled for libraries cannot use std::thread or std::mutex: such a library fails to link.
foreach(rule CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE)
  foreach(lang C CXX)
    if(DEFINED CMAKE_${lang}_${rule})
      string(REPLACE "<CMAKE_${lang}_COMPILER>" "${MINGW_LIBRARY_LINK_DRIVER_${lang}}"
             CMAKE_${lang}_${rule} "${CMAKE_${lang}_${rule}}")
    endif()
  endforeach()
endforeach()
