# Stops the configuration with one line naming the build packages of tools/setup that are not
# installed, rather than with the first library a find_package misses. Only where dpkg keeps the
# record: elsewhere the finds below say what they miss themselves. The generator and the compiler
# are CMake's own to find, and a build with another pair (ninja, clang) needs none of their
# packages.
set(toolchain_packages cmake g++ make)
find_program(TEXTSUITE_DPKG_QUERY dpkg-query)
if(TEXTSUITE_DPKG_QUERY)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/setup setup_lines)
  set(build_packages)
  set(in_list OFF)
  foreach(line IN LISTS setup_lines)
    if(line MATCHES "^build_packages=\\(")
      set(in_list ON)
    elseif(in_list AND line MATCHES "^\\)")
      break()
    elseif(in_list)
      string(STRIP "${line}" package)
      if(NOT package IN_LIST toolchain_packages)
        list(APPEND build_packages ${package})
      endif()
    endif()
  endforeach()
  execute_process(COMMAND ${TEXTSUITE_DPKG_QUERY} -W "-f=\${Package} \${Status}\\n" ${build_packages}
    OUTPUT_VARIABLE statuses ERROR_QUIET)
  set(missing_packages)
  foreach(package IN LISTS build_packages)
    string(REGEX REPLACE "([+.])" "\\\\\\1" pattern "${package}")
    if(NOT statuses MATCHES "(^|\n)${pattern}(:[a-z0-9]+)? install ok installed")
      list(APPEND missing_packages ${package})
    endif()
  endforeach()
  if(missing_packages)
    list(JOIN missing_packages " " missing_packages)
    # A leading blank keeps CMake from wrapping the line.
    message(FATAL_ERROR " Missing build packages: ${missing_packages} (tools/setup build installs "
      "them, as root)")
  endif()
endif()
