# The generator behind embed_text():
#   cmake -DIN=<txt> -DOUT=<cpp> -DHEADER=<include> -DSYMBOL=<name> -P embed_text_file.cmake
file(READ "${IN}" text)
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN} at build time; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "const char* const ${SYMBOL} = R\"embeddedtext(${text})embeddedtext\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
