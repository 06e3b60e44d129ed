# Release builds carry the flags Debian builds its packages with, from dpkg-buildflags with every
# hardening feature (DEB_BUILD_MAINT_OPTIONS, when set, chooses instead): fortify, the stack
# protector, RELRO and BIND_NOW; PIE is the compiler's own default. Stack-clash and control-flow
# protection, which dpkg-buildflags gives from Debian 13 on, are added where the compiler has them.
# Run from the source folder, its -ffile-prefix-map keeps the source's path out of the programs;
# a map of the build folder after it keeps that one's out too, so that two builds of one commit
# in two folders make the same programs.
find_program(TEXTSUITE_DPKG_BUILDFLAGS dpkg-buildflags)
if(TEXTSUITE_DPKG_BUILDFLAGS AND NOT TEXTSUITE_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  if(NOT maint_options)
    set(maint_options "hardening=+all")
  endif()
  set(compile_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${maint_options}
      ${TEXTSUITE_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      list(APPEND compile_flags ${flags})
    endif()
  endforeach()
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TEXTSUITE_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag} AND NOT flag IN_LIST compile_flags)
      list(APPEND compile_flags ${flag})
    endif()
  endforeach()
  list(APPEND compile_flags -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  add_compile_options(${compile_flags})
endif()
