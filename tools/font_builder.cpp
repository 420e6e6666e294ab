#include "tools/font_builder.hpp"

#include <cstdio>

#include "console/cp437.hpp"

namespace tools {

Cp437Font BuildCp437Font(const PcfFont& font) {
  Cp437Font result{};
  std::string missing;
  for (int code = 1; code < 255; ++code) {
    const char32_t glyph = console::Cp437Glyph(static_cast<std::uint8_t>(code));
    if (const auto rows = font.Find(glyph)) {
      result[static_cast<std::size_t>(code)] = *rows;
    } else {
      missing += " " + std::to_string(code);
    }
  }
  if (!missing.empty()) throw BadFont("the font has no glyph for code page 437 codes" + missing);
  return result;
}

std::string Cp437FontSource(const Cp437Font& font) {
  std::string out =
      "// Generated at build time from the Terminus font (tools/make_font): do not edit.\n"
      "#include \"console/web/cp437_font.hpp\"\n\n"
      "namespace console {\n"
      "namespace {\n"
      "constexpr Cp437Font kFont = {{\n";
  char line[160];
  for (std::size_t code = 0; code < font.size(); ++code) {
    out += "    {";
    for (std::size_t row = 0; row < font[code].size(); ++row) {
      std::snprintf(line, sizeof line, "%s0x%02x", row == 0 ? "" : ", ", font[code][row]);
      out += line;
    }
    std::snprintf(line, sizeof line, "},  // %zu\n", code);
    out += line;
  }
  out +=
      "}};\n"
      "}  // namespace\n\n"
      "const Cp437Font& TerminusFont() {\n"
      "  return kFont;\n"
      "}\n\n"
      "}  // namespace console\n";
  return out;
}

}  // namespace tools
