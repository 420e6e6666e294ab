// The page's code page 437 glyphs: Terminus 8 x 16, converted at build time
// from Debian's xfonts-terminus (tools/make_font).
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: a byte a row, top row first, bit 7 the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;

using Cp437Font = std::array<GlyphRows, 256>;

const Cp437Font& TerminusFont();

}  // namespace console
