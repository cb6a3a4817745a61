# The classroom's pure pieces, which the server calls: the screen copy and
# its snapshot, aviorn's results, the record of the class, names and codes, the session's files and
# the sandbox's command line; and the stand-in printer `lp`. Included by
# classroom/CMakeLists.txt.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
# The record of the class (libsqlite3-dev).
find_package(SQLite3 REQUIRED)
# Students' names: the letters, marks and digits of any script (ICU).
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
# The join box's QR code.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# The sandbox's system-call filter.
pkg_check_modules(SECCOMP REQUIRED IMPORTED_TARGET libseccomp)

set(CLASSROOM_MODEL_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(classroom_model STATIC
  ${CLASSROOM_MODEL_DIR}/aviorn_results.cpp
  ${CLASSROOM_MODEL_DIR}/cast_recorder.cpp
  ${CLASSROOM_MODEL_DIR}/class_record.cpp
  ${CLASSROOM_MODEL_DIR}/html_text.cpp
  ${CLASSROOM_MODEL_DIR}/join_addresses.cpp
  ${CLASSROOM_MODEL_DIR}/names.cpp
  ${CLASSROOM_MODEL_DIR}/pc_colours.cpp
  ${CLASSROOM_MODEL_DIR}/plain_file.cpp
  ${CLASSROOM_MODEL_DIR}/qr_svg.cpp
  ${CLASSROOM_MODEL_DIR}/sandbox.cpp
  ${CLASSROOM_MODEL_DIR}/screen_copy.cpp
  ${CLASSROOM_MODEL_DIR}/seccomp_filter.cpp
  ${CLASSROOM_MODEL_DIR}/session_end.cpp
  ${CLASSROOM_MODEL_DIR}/scroll_region.cpp
  ${CLASSROOM_MODEL_DIR}/session_files.cpp
  ${CLASSROOM_MODEL_DIR}/snapshot.cpp
  ${CLASSROOM_MODEL_DIR}/sqlite.cpp
)
target_include_directories(classroom_model PUBLIC ${PROJECT_SOURCE_DIR})
# console: only its code page 437 table is used, which needs nothing of
# ncurses; a static link takes in just that.
target_link_libraries(classroom_model PUBLIC idea_log PRIVATE console PkgConfig::VTERM PkgConfig::ICU_UC PkgConfig::QRENCODE PkgConfig::SECCOMP
                      SQLite::SQLite3)
target_compile_definitions(classroom_model PRIVATE CLASSROOM_INSTALL_LIBEXECDIR="${CMAKE_INSTALL_LIBEXECDIR}")

# The stand-in printer lives outside bin/, so that the programs never meet
# it outside the classroom, which puts its folder first on a session's PATH.
add_executable(classroom_lp ${CLASSROOM_MODEL_DIR}/lp.cpp ${CLASSROOM_MODEL_DIR}/plain_file.cpp)
target_include_directories(classroom_lp PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(classroom_lp PROPERTIES
  OUTPUT_NAME lp
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/libexec/classroom)
install(TARGETS classroom_lp RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/teaching-suite/classroom)

# The model's costs per session (bench/classroom_model), beside the suite's
# other benchmarks.
if(SUITE_BENCH AND NOT SUITE_SANITIZE)
  find_package(benchmark REQUIRED)
  add_executable(classroom_model_bench
    ${PROJECT_SOURCE_DIR}/bench/classroom_model/model_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/classroom/pty_run.cpp)
  target_link_libraries(classroom_model_bench PRIVATE classroom_model benchmark::benchmark util)
  target_compile_definitions(classroom_model_bench PRIVATE SUITE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endif()
