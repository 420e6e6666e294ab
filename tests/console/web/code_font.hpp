// A font for the painters' tests whose every row of glyph c is the byte c:
// code 0xf0 inks the left half of its cell, code 0 nothing, code 0xff
// everything, and a cell's top line tells which code was drawn there.
#pragma once

#include <cstdint>

#include "console/web/cp437_font.hpp"

namespace console {

inline Cp437Font CodeFont() {
  Cp437Font font{};
  for (std::size_t code = 0; code < font.size(); ++code)
    font[code].fill(static_cast<std::uint8_t>(code));
  return font;
}

}  // namespace console
