#include "console/curses/glyph_fallback.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cp437.hpp"

namespace console {
namespace {

// ASCII stand-ins for codes 128..255, where neither the locale nor the
// terminal's line-drawing set can show the glyph: letters without their
// accents, lines as - | +, shades and blocks as : % #.
constexpr std::string_view kAsciiStandIns =
    "CueaaaaceeeiiiAA"   // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--//!<>"   // á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":%#|++++++|+++++"   // ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++-++"   // └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"   // α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/~o..vn2# ";  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

// The arms of the box-drawing codes 179..218, single and double alike, for
// the terminal's line-drawing set, which has single lines only.
enum Arm : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
constexpr unsigned kUD = kUp | kDown, kLR = kLeft | kRight, kAll = kUD | kLR;
// clang-format off
constexpr unsigned kBoxArms[] = {
    kUD,            kUD | kLeft,    kUD | kLeft,    kUD | kLeft,     // │ ┤ ╡ ╢
    kDown | kLeft,  kDown | kLeft,  kUD | kLeft,    kUD,             // ╖ ╕ ╣ ║
    kDown | kLeft,  kUp | kLeft,    kUp | kLeft,    kUp | kLeft,     // ╗ ╝ ╜ ╛
    kDown | kLeft,  kUp | kRight,   kLR | kUp,      kLR | kDown,     // ┐ └ ┴ ┬
    kUD | kRight,   kLR,            kAll,           kUD | kRight,    // ├ ─ ┼ ╞
    kUD | kRight,   kUp | kRight,   kDown | kRight, kLR | kUp,       // ╟ ╚ ╔ ╩
    kLR | kDown,    kUD | kRight,   kLR,            kAll,            // ╦ ╠ ═ ╬
    kLR | kUp,      kLR | kUp,      kLR | kDown,    kLR | kDown,     // ╧ ╨ ╤ ╥
    kUp | kRight,   kUp | kRight,   kDown | kRight, kDown | kRight,  // ╙ ╘ ╒ ╓
    kAll,           kAll,           kUp | kLeft,    kDown | kRight,  // ╫ ╪ ┘ ┌
};
// clang-format on
constexpr int kFirstBox = 179;
static_assert(std::size(kBoxArms) == 218 - kFirstBox + 1);

// The line-drawing letter of a line, shade or block code, if it has one.
std::optional<char> LineDrawing(int code) {
  if (code >= kFirstBox && code <= 218) {
    switch (kBoxArms[code - kFirstBox]) {
      case kUD:
        return 'x';
      case kLR:
        return 'q';
      case kDown | kRight:
        return 'l';
      case kDown | kLeft:
        return 'k';
      case kUp | kRight:
        return 'm';
      case kUp | kLeft:
        return 'j';
      case kUD | kRight:
        return 't';
      case kUD | kLeft:
        return 'u';
      case kLR | kDown:
        return 'w';
      case kLR | kUp:
        return 'v';
      default:
        return 'n';  // the crossing
    }
  }
  if (code == 176 || code == 177) return 'a';  // ░ ▒ as the checker board
  if (code == 178 || code == 219) return '0';  // ▓ █ as the solid block
  return std::nullopt;
}

bool IsLineOrShade(int code) {
  return code >= 176 && code <= 223;
}

}  // namespace

std::array<GlyphFallback, 256> GlyphFallbacks(bool ascii_lines,
                                              const std::function<bool(char32_t)>& shows) {
  std::array<GlyphFallback, 256> glyphs{};
  for (int code = 32; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
    const bool ascii_only = ascii_lines && IsLineOrShade(code);
    if (code < 127 || (!ascii_only && shows(glyph))) {
      glyphs[code] = {GlyphSource::kOwn, glyph};
    } else if (const auto line = LineDrawing(code); line && !ascii_only) {
      glyphs[code] = {GlyphSource::kLineDrawing, static_cast<char32_t>(*line)};
    } else {
      glyphs[code] = {GlyphSource::kAscii,
                      static_cast<char32_t>(code == 127 ? '^' : kAsciiStandIns[code - 128])};
    }
  }
  return glyphs;
}

}  // namespace console
