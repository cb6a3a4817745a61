# Turns the suggested-word data into a C++ source holding it as a raw string
# literal:  cmake -DIN=<txt> -DOUT=<cpp> -P embed_word_data.cmake
if(EXISTS "${IN}")
  file(READ "${IN}" text)
else()
  set(text "")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from the suggested-word data at build time; do not edit.\n"
  "#include \"kaldr2/suggestion_words.h\"\n\n"
  "const char* const kaldr2::kSuggestionWordsText = R\"kaldrwords(${text})kaldrwords\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
