// Code page 437: the character set of every text the program shows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/utf8.hpp"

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

inline constexpr std::array<char32_t, 256> kGlyphs = [] {
  std::array<char32_t, 256> table{};
  std::string_view rest = kGlyphsUtf8;
  for (auto& glyph : table) {
    const utf8::Decoded decoded = utf8::DecodeFirst(rest);
    glyph = decoded.code;
    rest.remove_prefix(decoded.length);
  }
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

namespace cp437 {

// Converts UTF-8 to code page 437 into `out` (when given); the number of
// codes, or none when the text is not UTF-8 or a character has no code.
constexpr std::optional<std::size_t> Convert(std::string_view text, char* out) {
  std::size_t count = 0;
  for (std::string_view rest = text; !rest.empty(); ++count) {
    const utf8::Decoded decoded = utf8::DecodeFirst(rest);
    if (decoded.status != utf8::Decoded::Status::kCharacter) return std::nullopt;
    const auto code = Cp437Code(decoded.code);
    if (!code) return std::nullopt;
    if (out != nullptr) out[count] = static_cast<char>(*code);
    rest.remove_prefix(decoded.length);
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
