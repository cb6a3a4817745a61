# Compiles a text file into a program as a raw string literal, so that the
# program needs no data file at run time.
#   embed_text(<var> <text file> <header to include> <qualified symbol>)
# sets <var> to the generated .cpp to add to a target's sources; it defines
#   const char* const <symbol> = R"...(<text>)...";
set(EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text_file.cmake)

function(embed_text var text_file header symbol)
  get_filename_component(name ${text_file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_text.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${text_file} -DOUT=${out} -DHEADER=${header} -DSYMBOL=${symbol}
            -P ${EMBED_TEXT_SCRIPT}
    DEPENDS ${text_file} ${EMBED_TEXT_SCRIPT}
    COMMENT "Compiling in ${name}"
    VERBATIM)
  set(${var} ${out} PARENT_SCOPE)
endfunction()
