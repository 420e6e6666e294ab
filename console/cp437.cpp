#include "console/cp437.hpp"

#include <array>
#include <stdexcept>

namespace console {
namespace {

// The glyphs of codes 0..255, sixteen to a line. Code 0 shows as a blank and
// code 255 is the no-break space.
constexpr std::string_view kGlyphsUtf8 =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

// Decodes one UTF-8 character at `pos`, advancing it; U+FFFD on bad input.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  int extra = 0;
  char32_t c = lead;
  if (lead >= 0x80) {
    if ((lead & 0xe0) == 0xc0) {
      extra = 1, c = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      extra = 2, c = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      extra = 3, c = lead & 0x07;
    } else {
      ++pos;
      return U'\uFFFD';
    }
  }
  for (int i = 1; i <= extra; ++i) {
    if (pos + i >= s.size() || (static_cast<unsigned char>(s[pos + i]) & 0xc0) != 0x80) {
      ++pos;
      return U'\uFFFD';
    }
    c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3f);
  }
  pos += extra + 1;
  return c;
}

const std::array<char32_t, 256>& Glyphs() {
  static const std::array<char32_t, 256> glyphs = [] {
    std::array<char32_t, 256> table{};
    std::size_t pos = 0;
    for (auto& glyph : table) glyph = DecodeUtf8(kGlyphsUtf8, pos);
    return table;
  }();
  return glyphs;
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t code) {
  return Glyphs()[code];
}

std::optional<std::uint8_t> Cp437Code(char32_t glyph) {
  // Printable codes first, so a blank is 32 and not 0.
  for (int code = 32; code < 256; ++code) {
    if (Glyphs()[code] == glyph) return static_cast<std::uint8_t>(code);
  }
  for (int code = 1; code < 32; ++code) {
    if (Glyphs()[code] == glyph) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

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
  Text text;
  text.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t glyph = DecodeUtf8(utf8, pos);
    const auto code = Cp437Code(glyph);
    if (!code) throw std::invalid_argument("no code page 437 code for a character of a text");
    text.push_back(static_cast<char>(*code));
  }
  return text;
}

}  // namespace console
