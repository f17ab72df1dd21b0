# What the setup program's script is made from: facts read from version resources, and the
# sample data root's files listed once for installing and for removing.

# read_version_string(<rc> <name> <out>): the text of VALUE "<name>" in the resource script,
# without the terminator some scripts spell out.
function(read_version_string rc name out)
  file(STRINGS ${rc} lines REGEX "VALUE \"${name}\"")
  if(NOT lines MATCHES "VALUE \"${name}\", \"([^\"]*)\"")
    message(FATAL_ERROR "${rc} has no version string ${name}")
  endif()
  string(REPLACE "\\0" "" text "${CMAKE_MATCH_1}")
  set(${out} "${text}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc})
endfunction()

# read_fixed_version(<rc> <FILEVERSION|PRODUCTVERSION> <out>): the fixed number as a.b.c.d.
function(read_fixed_version rc field out)
  file(STRINGS ${rc} lines REGEX "^ *${field} ")
  if(NOT lines MATCHES "${field} +([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)")
    message(FATAL_ERROR "${rc} has no ${field}")
  endif()
  set(${out} "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc})
endfunction()

# sample_base_manifest(<folder> <subfolder>): every file under <folder>, to be installed under
# <subfolder> (a relative path with forward slashes, or empty) of the sample data root. Sets
# SAMPLE_BASE_SOURCES (the files), SAMPLE_BASE_FILES (script lines that install them) and
# SAMPLE_BASE_REMOVAL (lines that remove exactly them and then their folders when empty, so
# that a user's own documents stay). The listing is of the installer's payload, read again
# whenever a file comes or goes.
function(sample_base_manifest folder subfolder)
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(install "")
  set(removal "")
  set(sources "")
  set(folders "")
  set(current "-")
  foreach(file IN LISTS files)
    set(target "${subfolder}/${file}")
    string(REGEX REPLACE "^/" "" target "${target}")
    get_filename_component(dir "${target}" DIRECTORY)
    string(REPLACE "/" "\\" dir_windows "\${SAMPLE_DATA_ROOT}/${dir}")
    string(REGEX REPLACE "\\\\$" "" dir_windows "${dir_windows}")
    string(REPLACE "/" "\\" file_windows "\${SAMPLE_DATA_ROOT}/${target}")
    if(NOT dir STREQUAL current)
      string(APPEND install "  SetOutPath \"${dir_windows}\"\n")
      set(current "${dir}")
    endif()
    string(APPEND install "  File \"${folder}/${file}\"\n")
    string(APPEND removal "  Delete \"${file_windows}\"\n")
    list(APPEND sources "${folder}/${file}")
    while(dir)
      list(APPEND folders "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
  # Inner folders sort after the folders that hold them: reversed, they go first.
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  list(REVERSE folders)
  foreach(dir IN LISTS folders)
    string(REPLACE "/" "\\" dir_windows "\${SAMPLE_DATA_ROOT}/${dir}")
    string(APPEND removal "  RMDir \"${dir_windows}\"\n")
  endforeach()
  string(APPEND removal "  RMDir \"\${SAMPLE_DATA_ROOT}\"\n")
  set(SAMPLE_BASE_SOURCES "${sources}" PARENT_SCOPE)
  set(SAMPLE_BASE_FILES "${install}" PARENT_SCOPE)
  set(SAMPLE_BASE_REMOVAL "${removal}" PARENT_SCOPE)
endfunction()
