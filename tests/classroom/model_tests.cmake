# The unit tests of the classroom's pure parts (the libraries of classroom/CMakeLists.txt): one
# executable of every model_*_test.cpp here. Included by
# tests/classroom/CMakeLists.txt.
file(GLOB CLASSROOM_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/model_*_test.cpp)
if(CLASSROOM_MODEL_TESTS)
  add_executable(classroom_model_tests ${CLASSROOM_MODEL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/pty_run.cpp)
  target_link_libraries(classroom_model_tests PRIVATE classroom_edge classroom_sandbox GTest::gtest_main util)
  target_compile_definitions(classroom_model_tests PRIVATE
    CLASSROOM_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
    SUITE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    CLASSROOM_LP="$<TARGET_FILE:classroom_lp>")
  add_dependencies(classroom_model_tests classroom_lp)
  gtest_discover_tests(classroom_model_tests DISCOVERY_MODE PRE_TEST)
endif()
