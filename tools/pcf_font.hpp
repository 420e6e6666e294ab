// Glyphs of an X11 bitmap font in the PCF format, as Debian ships its
// console-sized fonts (xfonts-terminus). Only fonts of 8 x 16 cells.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/web/cp437_font.hpp"

namespace tools {

using console::GlyphRows;
using console::kGlyphHeight;
using console::kGlyphWidth;

// A file that is not a PCF font of 8 x 16 cells, or is cut short.
class BadFont : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PcfFont {
 public:
  // Reads the font from the bytes of an uncompressed PCF file; throws BadFont.
  explicit PcfFont(std::string_view file);

  // The glyph the font has for a Unicode character, if any.
  std::optional<GlyphRows> Find(char32_t character) const;

 private:
  std::map<char32_t, GlyphRows> glyphs_;
};

}  // namespace tools
