// Writes the page's palette, made from the console's, as a module of the
// page (palette.js): the PC's sixteen shades in the order terminals number
// them (ANSI), which is what xterm.js's theme takes.
#include <cstdio>

#include "console/colours.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Made by the build from the console's palette.\nexport const palette = [");
  for (int ansi = 0; ansi < 16; ++ansi)
    std::fprintf(out, "%s'%s'", ansi ? ", " : "", con::kShades[static_cast<unsigned>(con::pcFromAnsi(ansi))].hex);
  std::fprintf(out, "];\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
