// Writes the characters the suite's screens can show, as UTF-8 text: every
// code of code page 437 as the console maps it. The build keeps these glyphs
// (and those of the pages' own text) in the font the pages serve.
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string all;
  for (int c = 0; c < 256; ++c) all += con::toUtf8(std::string(1, static_cast<char>(static_cast<std::uint8_t>(c))));
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fwrite(all.data(), 1, all.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
