/*
 * Draws the title screen in layers: DrawFrame clears the screen and lays the border, then
 * DrawBanner and DrawNotice write over it. The frame must therefore come first. Each step sets its
 * own colours, so the palette has to be filled before any of them runs.
 */
#include "screens/title_screen.hpp"

#include <array>

#include "console/console.hpp"
#include "screens/banner.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace screens {
namespace {

using namespace console;

constexpr int kInnerFirstRow = 3;
constexpr int kInnerLastRow = 22;
constexpr std::array<const BannerLetter*, 11> kBanner = {&kBannerL, &kBannerE, &kBannerT, &kBannerT,
                                                         &kBannerE, &kBannerR, &kBannerV, &kBannerL,
                                                         &kBannerO, &kBannerE, &kBannerD};

// Row r (1..5) of the banner: the letters' rows joined with single blanks.
Text BannerRow(int r) {
  Text row;
  for (const BannerLetter* letter : kBanner) {
    // Eleven letters of 5 columns and ten blanks make 65 columns. Drawn from column 8, the row
    // ends at column 72, inside the inner area's 5..75.
    if (!row.empty()) row += ' ';
    for (const char c : (*letter)[r - 1]) row += c == '#' ? static_cast<char>(kBlockCode) : ' ';
  }
  return row;
}

// Within its 26 columns, with one blank at each end.
const Text kNotice = " (C) 2026 by ZPR Software ";

void SetFrameColors() {
  if (MonoDisplay) {
    SetColor(15, 0);
  } else {
    UsePalette(4);
  }
}

}  // namespace

void DrawTitleScreen() {
  DrawFrame();
  DrawBanner();
  DrawNotice();
}

void DrawFrame() {
  SetColor(15, 0);
  ClearScreen();
  SetFrameColors();
  PrintAt(1, 1, RepeatChar(79, kShadeCode));
  PrintAt(2, 1,
          "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░"_cp);
  for (int row = kInnerFirstRow; row <= kInnerLastRow; ++row) {
    PrintAt(row, 1, "░░░║"_cp);
    PrintAt(row, 76, "║░░░"_cp);
  }
  PrintAt(23, 1,
          "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░"_cp);
  PrintAt(24, 1, RepeatChar(79, kShadeCode));
  UsePalette(1);
  // Paints the inside in palette entry 1, as ClearScreen ran under other colours.
  BlankInnerArea(kInnerFirstRow, kInnerLastRow);
}

void DrawBanner() {
  UsePalette(1);
  for (int r = 1; r <= 5; ++r) {
    PrintAt(4 + r, 8, BannerRow(r));
    NewLine();
  }
}

void DrawNotice() {
  SetColor(15, 0);
  // Overwrites columns 27..52 of the bottom shade row, so it has to follow DrawFrame.
  PrintAt(24, 27, kNotice);
}

}  // namespace screens
