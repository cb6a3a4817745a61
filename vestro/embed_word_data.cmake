# Turns the word data text into a C++ source holding it as a raw string
# literal:  cmake -DIN=<txt> -DOUT=<cpp> -P embed_word_data.cmake
if(EXISTS "${IN}")
  file(READ "${IN}" text)
else()
  set(text "")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from the word data at build time; do not edit.\n"
  "#include \"vestro/association_items.h\"\n\n"
  "const char* const vestro::kAssociationItemsText = R\"vestrowords(${text})vestrowords\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
