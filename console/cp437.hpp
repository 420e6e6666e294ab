// Code page 437: the character set of every text the program shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// A text is a sequence of code page 437 character codes, one byte each.
using Text = std::string;

// The Unicode glyph of each code page 437 code, as the PC displays it.
char32_t Cp437Glyph(std::uint8_t code);

// The code page 437 code that shows `glyph`, if there is one.
std::optional<std::uint8_t> Cp437Code(char32_t glyph);

// Appends the UTF-8 form of `glyph`.
void AppendUtf8(std::string& out, char32_t glyph);

// Converts UTF-8 source text to code page 437. Every character must have a code.
Text Cp437FromUtf8(std::string_view utf8);

inline namespace literals {
// "╔══╗"_cp: a screen text written in UTF-8 in the source, as code page 437.
inline Text operator""_cp(const char* utf8, std::size_t size) {
  return Cp437FromUtf8(std::string_view(utf8, size));
}
}  // namespace literals

}  // namespace console
