// How the real terminal shows each code page 437 code: its own glyph where
// the locale can write it, else a letter of the terminal's line-drawing set,
// else an ASCII stand-in. Pure: the locale's answer comes in as a function.
#pragma once

#include <array>
#include <functional>

namespace console {

enum class GlyphSource {
  kOwn,          // the code's own glyph, as Unicode
  kLineDrawing,  // a letter of the line-drawing set (the VT100's: 'q' is ─, 'x' is │)
  kAscii,        // an ASCII stand-in
};

struct GlyphFallback {
  GlyphSource source = GlyphSource::kOwn;
  char32_t character = U' ';
  friend bool operator==(const GlyphFallback&, const GlyphFallback&) = default;
};

// How each code shows; codes below 32 as blanks, 32..126 as themselves.
// `shows` says whether the locale writes a glyph in one column; with
// `ascii_lines` the lines, shades and blocks (176..223) take ASCII.
std::array<GlyphFallback, 256> GlyphFallbacks(bool ascii_lines,
                                              const std::function<bool(char32_t)>& shows);

}  // namespace console
