# The folders that hold what the suite installs are everyone's to read and enter, whatever
# umask made them, as its files are. Run last by the install and by cpack before it packs.
#   cpack: every folder of the package's staging folder;
#   an install staged in DESTDIR: every folder from there down to an installed file;
#   an install in place: the suite's own folders (textsuite_own_folders) and those the install
#   made (textsuite_new_folders, noted by tools/note_missing_folders.cmake), since the others
#   belong to the system.
set(folders)
set(staging "$ENV{DESTDIR}")
if(staging)
  cmake_path(ABSOLUTE_PATH staging NORMALIZE)
  string(REGEX REPLACE "/+$" "" staging "${staging}")  # "" for the root: no staging
endif()
if(CPACK_TEMPORARY_DIRECTORY)
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
elseif(staging)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)  # as installed, without the staging folder
    cmake_path(GET file PARENT_PATH folder)
    while(NOT folder STREQUAL "/")
      list(APPEND folders "${staging}${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
else()
  set(folders ${textsuite_own_folders} ${textsuite_new_folders})
endif()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
