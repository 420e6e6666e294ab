#include "console/cp437.hpp"

#include <stdexcept>

namespace console {

void AppendUtf8(std::string& out, char32_t glyph) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (glyph < 0x80) {
    put(glyph);
  } else if (glyph < 0x800) {
    put(0xc0 | (glyph >> 6)), put(0x80 | (glyph & 0x3f));
  } else if (glyph < 0x10000) {
    put(0xe0 | (glyph >> 12)), put(0x80 | ((glyph >> 6) & 0x3f)), put(0x80 | (glyph & 0x3f));
  } else {
    put(0xf0 | (glyph >> 18)), put(0x80 | ((glyph >> 12) & 0x3f));
    put(0x80 | ((glyph >> 6) & 0x3f)), put(0x80 | (glyph & 0x3f));
  }
}

Text Cp437FromUtf8(std::string_view utf8) {
  const auto length = cp437::Convert(utf8, nullptr);
  if (!length) throw std::invalid_argument("no code page 437 code for a character of a text");
  Text text(*length, '\0');
  cp437::Convert(utf8, text.data());
  return text;
}

}  // namespace console
