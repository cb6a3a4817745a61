# The install layout and the Debian package.
#
# The programs are games in Debian's sense: they install into games/ (so
# /usr/games from the package, /usr/local/games from a plain
# `cmake --install`), their manual pages gzipped into share/man/man6, the
# package's own documents into share/doc/<package>. The install() rules of
# the program folders use the usual GNUInstallDirs names
# (CMAKE_INSTALL_BINDIR, CMAKE_INSTALL_MANDIR, CMAKE_INSTALL_DOCDIR), which
# point into this layout, so a new program or document joins the package by
# its own install() rule alone.
#
#   cmake --build --preset release --target package   -> build/<name>_<version>_<arch>.deb

set(SUITE_PACKAGE_NAME teaching-suite)
# Plain variables, not cache entries: they hold in a build folder whose cache
# still has GNUInstallDirs' defaults (bin, share/doc/<project>) from before.
set(CMAKE_INSTALL_BINDIR games)
set(CMAKE_INSTALL_DOCDIR share/doc/${SUITE_PACKAGE_NAME})
include(GNUInstallDirs)

find_program(GZIP_PROGRAM gzip REQUIRED)

# suite_install_gzipped(TARGET DESTINATION FILE...): each FILE compressed as
# Debian does (gzip -9n: no name, no time stamp) at build time, and installed
# as FILE.gz into DESTINATION.
function(suite_install_gzipped target destination)
  set(outputs)
  foreach(source ${ARGN})
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION ${destination})
endfunction()

# The package's copyright and changelog, where Debian keeps them. The
# changelog's latest entry names the version being packaged.
set(SUITE_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
file(STRINGS ${SUITE_DEBIAN_DIR}/changelog SUITE_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT SUITE_CHANGELOG_TOP MATCHES "^${SUITE_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry is not for version ${PROJECT_VERSION}"
                      " of ${SUITE_PACKAGE_NAME}; add one")
endif()
install(FILES ${SUITE_DEBIAN_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
suite_install_gzipped(suite_changelog ${CMAKE_INSTALL_DOCDIR} ${SUITE_DEBIAN_DIR}/changelog)

# The package: everything the install() rules install, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_SUITE_CLASSROOM ${SUITE_CLASSROOM})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_config.cmake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Teaching suite maintainers <maintainers@users.noreply.c-seed-84fc1394.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies, computed by dpkg-shlibdeps from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing goes through lp.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, bubblewrap")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode teaching programs for decision making and creativity")
# The long description in lines that fit an 80-column terminal; a line that
# starts with a blank is shown as it stands.
set(CPACK_PACKAGE_DESCRIPTION [[
Three small programs for teachers and students of management decision
making and creative problem solving, each a fixed 80x25 text screen in
colour:
 aviorn  a real-time business simulation of a small airline over one year
 vestro  a conversational idea generator that keeps a log of the ideas
 kaldr2  a morphological analysis tool: the attributes of four dimensions
         of a problem, combined into ideas
The launcher menu starts them, and review shows the last conversation of
vestro.]])
include(CPack)
