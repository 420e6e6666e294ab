// Build tool: writes the page's code page 437 font as C++ source.
//   make_font FONT.pcf OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/font_builder.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_font FONT.pcf OUTPUT.cpp\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Iterating the buffer leaves the stream's state alone, so this still reports a file that failed
  // to open; an empty one passes here and fails PcfFont's signature test.
  if (!in) {
    std::fprintf(stderr, "make_font: cannot read %s\n", argv[1]);
    return 1;
  }
  try {
    // The whole source is built before the output is opened, so a font refused with BadFont leaves
    // an existing output file as it was.
    const std::string source = tools::Cp437FontSource(tools::BuildCp437Font(tools::PcfFont(file)));
    std::ofstream out(argv[2], std::ios::binary);
    out << source;
    if (!out) {
      std::fprintf(stderr, "make_font: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const tools::BadFont& bad) {
    std::fprintf(stderr, "make_font: %s: %s\n", argv[1], bad.what());
    return 1;
  }
  return 0;
}
