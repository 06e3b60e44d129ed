# Read by cpack before it packages. Without dpkg-shlibdeps, CPack would make a package that
# depends on nothing the programs link, with no more than a notice: refuse instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(textsuite_shlibdeps dpkg-shlibdeps)
  if(NOT textsuite_shlibdeps)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps to find what the programs "
      "link: apt-get install dpkg-dev file")
  endif()
endif()
