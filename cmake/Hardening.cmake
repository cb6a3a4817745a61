# Debian's hardening flags, as dpkg-buildflags (dpkg-dev) gives them to
# Debian's own packages with DEB_BUILD_MAINT_OPTIONS=hardening=+all, on
# every target; the optimisation, debugging and prefix-map flags among them
# are left to the build type. Without dpkg-buildflags (a build of the
# programs alone, where dpkg-dev is not needed) the build says so and goes on.
option(SUITE_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
if(NOT SUITE_HARDENING OR SUITE_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS_PROGRAM)
  message(STATUS "dpkg-buildflags (dpkg-dev) not found: built without Debian's hardening flags")
  return()
endif()
set(SUITE_HARDENING_FLAGS)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
  list(APPEND SUITE_HARDENING_FLAGS ${flags})
endforeach()
list(JOIN SUITE_HARDENING_FLAGS " " SUITE_HARDENING_FLAGS)
message(STATUS "Debian's hardening flags: ${SUITE_HARDENING_FLAGS}")
