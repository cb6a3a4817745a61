# Read by cpack before it makes the packages. A build that left the
# classroom out (-DSUITE_CLASSROOM=OFF) makes the programs' package alone,
# and says so.
if(NOT CPACK_SUITE_CLASSROOM)
  set(CPACK_COMPONENTS_ALL programs)
  message(STATUS "This build left the classroom out (SUITE_CLASSROOM=OFF): it makes ${CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME} "
                 "alone, without ${CPACK_DEBIAN_CLASSROOM_PACKAGE_NAME}. For both, install the classroom's packages "
                 "(./scripts/install-deps.sh classroom) and build with cmake --preset release.")
endif()
