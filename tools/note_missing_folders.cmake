# Run first by an install in place (no DESTDIR): of the folders it will put files in, read from
# textsuite_folders_file, and of theirs up to the prefix, those that do not exist yet. The install
# makes them under the umask; tools/open_installed_folders.cmake opens them at its end. Folders
# that were there before are the system's, and stay as they are.
set(textsuite_new_folders)
if("$ENV{DESTDIR}" STREQUAL "")
  file(STRINGS "${textsuite_folders_file}" textsuite_install_folders)
  foreach(folder IN LISTS textsuite_install_folders)
    set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
    cmake_path(NORMAL_PATH path)
    while(NOT EXISTS "${path}")
      list(APPEND textsuite_new_folders "${path}")
      cmake_path(GET path PARENT_PATH path)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES textsuite_new_folders)
endif()
