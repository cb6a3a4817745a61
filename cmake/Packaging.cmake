# The install layout and the Debian packages.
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
# Two packages come from the one build, one per install component:
# teaching-suite (the component "programs": the five programs, their pages,
# the teacher's guide) and teaching-suite-classroom ("classroom": the server,
# its web files, its printer stand-in and its systemd unit).
#
#   cmake --build --preset release --target package   -> build/<name>_<version>_<arch>.deb, each package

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

# The packages' copyright and changelog, where Debian keeps them: each
# package has its own copy. The changelog's latest entry names the version
# being packaged.
set(SUITE_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
file(STRINGS ${SUITE_DEBIAN_DIR}/changelog SUITE_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT SUITE_CHANGELOG_TOP MATCHES "^${SUITE_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry is not for version ${PROJECT_VERSION}"
                      " of ${SUITE_PACKAGE_NAME}; add one")
endif()
suite_install_gzipped(suite_changelog ${CMAKE_INSTALL_DOCDIR} ${SUITE_DEBIAN_DIR}/changelog)
install(FILES ${SUITE_DEBIAN_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES ${SUITE_DEBIAN_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SUITE_PACKAGE_NAME}-classroom COMPONENT classroom)

# suite_install_unit(UNIT): a systemd unit, installed into lib/systemd/system
# under the install's prefix with @GAMESDIR@ replaced by the prefix's games
# folder, so that its ExecStart names the program this install put there
# (cmake --install --prefix, or the package's /usr).
function(suite_install_unit unit)
  get_filename_component(name ${unit} NAME)
  set(made ${CMAKE_CURRENT_BINARY_DIR}/installed-units/${name})
  install(CODE "
    set(GAMESDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/${unit}\" \"${made}\" @ONLY)")
  install(FILES ${made} DESTINATION lib/systemd/system)
endfunction()

# The packages: everything the install() rules install, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_SUITE_CLASSROOM ${SUITE_CLASSROOM})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_config.cmake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs classroom)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_NAME ${SUITE_PACKAGE_NAME}-classroom)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Teaching suite maintainers <maintainers@users.noreply.c-seed-84fc1394.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies, computed by dpkg-shlibdeps from each package's
# executables.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing goes through lp.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SUGGESTS "cups-client")
# The classroom runs the programs of its own version; its maintainer scripts
# call deb-systemd-helper; its sandbox is bubblewrap.
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_DEPENDS "${SUITE_PACKAGE_NAME} (= ${PROJECT_VERSION}), init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_RECOMMENDS "bubblewrap")
# Its maintainer scripts, as debhelper writes them for a unit that is not
# enabled on installation: a reload and a restart of a running classroom on
# upgrade, a stop on removal; a purge also deletes the class's data.
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_CONTROL_EXTRA
    ${SUITE_DEBIAN_DIR}/classroom/postinst ${SUITE_DEBIAN_DIR}/classroom/prerm ${SUITE_DEBIAN_DIR}/classroom/postrm)
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each description's first line is its summary; the long description in
# lines that fit an 80-column terminal (a line that starts with a blank is
# shown as it stands).
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION [[text-mode teaching programs for decision making and creativity
Three small programs for teachers and students of management decision
making and creative problem solving, each a fixed 80x25 text screen in
colour:
 aviorn  a real-time business simulation of a small airline over one year
 vestro  a conversational idea generator that keeps a log of the ideas
 kaldr2  a morphological analysis tool: the attributes of four dimensions
         of a problem, combined into ideas
The launcher menu starts them, and review shows the last conversation of
vestro. The web classroom that runs them in browsers is in the package
teaching-suite-classroom.]])
set(CPACK_DEBIAN_CLASSROOM_DESCRIPTION [[classroom server: the teaching programs in the browser
A web server for a class: each student runs one of the teaching suite's
programs (aviorn, vestro, kaldr2, menu, review) in a browser page, and the
teacher's page shows every running program, the day's sessions, the
results of the airline game and the students' ideas to collect.
This package holds the server (/usr/games/classroom), its web pages, and a
systemd unit, classroom.service, which is not enabled on installation.
Purging the package deletes the class's record and the students' session
folders under /var/lib/classroom.]])
include(CPack)
