// Code page 437: the character set of every text the program shows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// A text is a sequence of code page 437 character codes, one byte each.
using Text = std::string;

namespace cp437 {

// The glyphs of codes 0..255, sixteen to a line. Code 0 shows as a blank and
// code 255 is the no-break space.
inline constexpr std::string_view kGlyphsUtf8 =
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
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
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
  for (std::size_t i = 1; i <= static_cast<std::size_t>(extra); ++i) {
    if (pos + i >= s.size() || (static_cast<unsigned char>(s[pos + i]) & 0xc0) != 0x80) {
      ++pos;
      return U'\uFFFD';
    }
    c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3f);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

inline constexpr std::array<char32_t, 256> kGlyphs = [] {
  std::array<char32_t, 256> table{};
  std::size_t pos = 0;
  for (auto& glyph : table) glyph = DecodeUtf8(kGlyphsUtf8, pos);
  return table;
}();

}  // namespace cp437

// The Unicode glyph of each code page 437 code, as the PC displays it.
constexpr char32_t Cp437Glyph(std::uint8_t code) {
  return cp437::kGlyphs[code];
}

// The code page 437 code that shows `glyph`, if there is one.
constexpr std::optional<std::uint8_t> Cp437Code(char32_t glyph) {
  // Printable codes first, so a blank is 32 and not 0.
  for (int code = 32; code < 256; ++code) {
    if (cp437::kGlyphs[static_cast<std::size_t>(code)] == glyph) {
      return static_cast<std::uint8_t>(code);
    }
  }
  for (int code = 1; code < 32; ++code) {
    if (cp437::kGlyphs[static_cast<std::size_t>(code)] == glyph) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

// Appends the UTF-8 form of `glyph`.
void AppendUtf8(std::string& out, char32_t glyph);

namespace cp437 {

// Converts UTF-8 to code page 437 into `out` (when given); the number of
// codes, or none when a character has no code.
constexpr std::optional<std::size_t> Convert(std::string_view utf8, char* out) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++count) {
    const auto code = Cp437Code(DecodeUtf8(utf8, pos));
    if (!code) return std::nullopt;
    if (out != nullptr) out[count] = static_cast<char>(*code);
  }
  return count;
}

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char utf8[N];
  consteval Utf8Literal(const char (&text)[N]) { std::copy_n(text, N, utf8); }
  constexpr std::string_view View() const { return {utf8, N - 1}; }
};

// Not constexpr: reached only at compile time, it stops the compile there.
void LiteralHasACharacterWithoutACodePage437Code();

template <Utf8Literal kUtf8>
consteval std::size_t LiteralLength() {
  const auto length = Convert(kUtf8.View(), nullptr);
  if (!length) LiteralHasACharacterWithoutACodePage437Code();
  return *length;
}

// The codes of a literal, converted while compiling.
template <Utf8Literal kUtf8>
inline constexpr auto kLiteral = [] {
  std::array<char, LiteralLength<kUtf8>()> codes{};
  Convert(kUtf8.View(), codes.data());
  return codes;
}();

}  // namespace cp437

// Converts UTF-8 text to code page 437. Every character must have a code.
Text Cp437FromUtf8(std::string_view utf8);

inline namespace literals {
// "╔══╗"_cp: a screen text written in UTF-8 in the source, as code page 437,
// converted while compiling: a character without a code does not compile.
template <cp437::Utf8Literal kUtf8>
Text operator""_cp() {
  return Text(cp437::kLiteral<kUtf8>.begin(), cp437::kLiteral<kUtf8>.end());
}
}  // namespace literals

}  // namespace console
