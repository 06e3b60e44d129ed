# Read by cpack before it packages. Without dpkg-shlibdeps, CPack would make a package that
# depends on nothing the programs link, with no more than a notice: refuse instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(textsuite_shlibdeps dpkg-shlibdeps)
  if(NOT textsuite_shlibdeps)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps to find what the programs "
      "link: apt-get install dpkg-dev file")
  endif()
endif()

# The same commit packs to the same bytes: every date in the package is the one of
# SOURCE_DATE_EPOCH, and without one, the date of the commit the sources are checked out at.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(textsuite_git git)
  if(textsuite_git)
    execute_process(COMMAND ${textsuite_git} -C "${CPACK_TEXTSUITE_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      RESULT_VARIABLE git_result)
    if(git_result EQUAL 0 AND commit_date)
      set(ENV{SOURCE_DATE_EPOCH} "${commit_date}")
    endif()
  endif()
endif()
