// How each code page 437 code shows on the real terminal, by what the locale
// can write: its own glyph, a letter of the line-drawing set, or ASCII.
#include "console/curses/glyph_fallback.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

// One expected row: a code page 437 code and how it should come out on the terminal.
struct Case {
  int code;
  GlyphFallback shown;
};

// Shorthands for the tables below, one for each source. Here the character is the Unicode code
// point to be written as it is.
constexpr GlyphFallback Own(char32_t c) {
  return {GlyphSource::kOwn, c};
}
// The character is the letter that selects a shape in the terminal's line-drawing set, not what
// appears on the screen: q draws a horizontal line.
constexpr GlyphFallback Line(char32_t c) {
  return {GlyphSource::kLineDrawing, c};
}
// The character is plain ASCII and appears as itself in place of the glyph.
constexpr GlyphFallback Ascii(char32_t c) {
  return {GlyphSource::kAscii, c};
}

// Both source and character are compared because one letter can stand for two things: a from the
// line-drawing set is a checker board, while a as ASCII replaces α.
void ExpectShown(const std::array<GlyphFallback, 256>& glyphs, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(glyphs[c.code].source, c.shown.source) << "code " << c.code;
    EXPECT_EQ(glyphs[c.code].character, c.shown.character) << "code " << c.code;
  }
}

// The three Shows functions answer whether a locale can write a character. GlyphFallbacks takes
// one as its second argument, so the tests depend on no real locale.
bool ShowsEverything(char32_t) {
  return true;
}
// The other extreme: whatever is asked about has to fall back.
bool ShowsNothing(char32_t) {
  return false;
}
// Latin-1 is the first 256 code points of Unicode, so é (U+00E9) passes and ƒ (U+0192) does not.
bool ShowsLatin1(char32_t c) {
  return c < 0x100;
}

TEST(GlyphFallbacks, AUtf8LocaleShowsEveryGlyphAsItIs) {
  // Code page 437 has pictures for codes 1 to 31, but blanks are expected for them here. Code 127
  // is its house sign, not the DEL control character, and 255 keeps its no-break space.
  ExpectShown(GlyphFallbacks(false, ShowsEverything), {
                                                          {0, Own(U' ')},  // below 32: blanks
                                                          {1, Own(U' ')},
                                                          {31, Own(U' ')},
                                                          {32, Own(U' ')},
                                                          {65, Own(U'A')},
                                                          {126, Own(U'~')},
                                                          {127, Own(U'⌂')},
                                                          {130, Own(U'é')},
                                                          {176, Own(U'░')},
                                                          {201, Own(U'╔')},
                                                          {219, Own(U'█')},
                                                          {224, Own(U'α')},
                                                          {255, Own(U'\u00a0')},
                                                      });
}

// A locale that writes none of codes 127..255: lines, shades and the full
// block from the line-drawing set (single lines for double ones), the rest
// as ASCII.
TEST(GlyphFallbacks, WithoutTheGlyphsLinesComeFromTheLineDrawingSet) {
  // The corners are l and k at the top, m and j at the bottom, left before right. The tees t, u, w
  // and v branch right, left, down and up, and n is the crossing. Single, double and mixed lines
  // of one shape share a letter, as 197, 206 and 216 do.
  ExpectShown(GlyphFallbacks(false, ShowsNothing),
              {
                  {65, Own(U'A')},                         // ASCII is never asked about
                  {127, Ascii(U'^')}, {128, Ascii(U'C')},  // Ç
                  {130, Ascii(U'e')},                      // é
                  {156, Ascii(U'L')},                      // £
                  {176, Line(U'a')},                       // ░ checker board
                  {177, Line(U'a')},                       // ▒
                  {178, Line(U'0')},                       // ▓ solid block
                  {179, Line(U'x')},                       // │
                  {186, Line(U'x')},                       // ║
                  {196, Line(U'q')},                       // ─
                  {205, Line(U'q')},                       // ═
                  {218, Line(U'l')},                       // ┌
                  {201, Line(U'l')},                       // ╔
                  {191, Line(U'k')},                       // ┐
                  {187, Line(U'k')},                       // ╗
                  {192, Line(U'm')},                       // └
                  {200, Line(U'm')},                       // ╚
                  {217, Line(U'j')},                       // ┘
                  {188, Line(U'j')},                       // ╝
                  {195, Line(U't')},                       // ├
                  {204, Line(U't')},                       // ╠
                  {180, Line(U'u')},                       // ┤
                  {185, Line(U'u')},                       // ╣
                  {194, Line(U'w')},                       // ┬
                  {203, Line(U'w')},                       // ╦
                  {193, Line(U'v')},                       // ┴
                  {202, Line(U'v')},                       // ╩
                  {197, Line(U'n')},                       // ┼
                  {206, Line(U'n')},                       // ╬
                  {216, Line(U'n')},                       // ╪
                  {219, Line(U'0')},                       // █
                  {220, Ascii(U'#')},                      // ▄: no half blocks in the set
                  {223, Ascii(U'#')},                      // ▀
                  {224, Ascii(U'a')},                      // α
                  {225, Ascii(U'B')},                      // ß
                  {248, Ascii(U'o')},                      // °
                  {254, Ascii(U'#')},                      // ■
                  {255, Ascii(U' ')},                      // no-break space
              });
}

// --ascii: the lines, shades and blocks as ASCII even where the locale has
// them; letters and signs keep their own glyphs.
TEST(GlyphFallbacks, AsciiLinesTakeAsciiForLinesShadesAndBlocksOnly) {
  // Codes 176 to 223 hold the lines, shades and blocks. The rows for 175 and 224 check that the
  // codes just outside that range are left alone. The locale could show all of these, so it is the
  // first argument, true here, that brings in the ASCII.
  ExpectShown(GlyphFallbacks(true, ShowsEverything), {
                                                         {130, Own(U'é')},
                                                         {175, Own(U'»')},
                                                         {176, Ascii(U':')},  // ░
                                                         {177, Ascii(U'%')},  // ▒
                                                         {178, Ascii(U'#')},  // ▓
                                                         {186, Ascii(U'|')},  // ║
                                                         {201, Ascii(U'+')},  // ╔
                                                         {205, Ascii(U'-')},  // ═
                                                         {219, Ascii(U'#')},  // █
                                                         {223, Ascii(U'#')},  // ▀
                                                         {224, Own(U'α')},
                                                     });
}

// A Latin-1 locale writes the accented letters but no lines.
TEST(GlyphFallbacks, EachGlyphFallsBackOnItsOwn) {
  // Codes next to each other can differ: α (U+03B1) lies beyond Latin-1 and becomes a, while ß
  // (U+00DF) is kept. The corner ╔ still takes its line-drawing letter, because ASCII lines are
  // not asked for.
  ExpectShown(GlyphFallbacks(false, ShowsLatin1), {
                                                      {127, Ascii(U'^')},  // ⌂
                                                      {130, Own(U'é')},
                                                      {158, Ascii(U'P')},  // ₧
                                                      {159, Ascii(U'f')},  // ƒ
                                                      {201, Line(U'l')},   // ╔
                                                      {225, Own(U'ß')},
                                                      {224, Ascii(U'a')},  // α
                                                      {255, Own(U'\u00a0')},
                                                  });
}

// Runs through all 256 codes, so it also covers those that the tables above leave out.
TEST(GlyphFallbacks, NothingShowableMeansNothingButAscii) {
  const auto glyphs = GlyphFallbacks(false, ShowsNothing);
  for (int code = 0; code < 256; ++code) {
    // Together the bounds allow 32 to 126, which keeps out DEL and the control characters a
    // terminal would act on. Line-drawing results pass too, since their letters are ASCII, and the
    // blank has to be allowed for codes such as 255.
    EXPECT_LT(glyphs[code].character, U'\x7f') << "code " << code;
    EXPECT_GE(glyphs[code].character, U' ') << "code " << code;
  }
}

}  // namespace
}  // namespace console
