# Read by cpack before it makes the package: the package is the whole suite,
# so a build that left the classroom out (-DSUITE_CLASSROOM=OFF) makes none.
if(NOT CPACK_SUITE_CLASSROOM)
  message(FATAL_ERROR "The package needs the classroom, and this build left it out (SUITE_CLASSROOM=OFF). "
                      "Install its packages (./scripts/install-deps.sh classroom) and build with "
                      "cmake --preset release.")
endif()
