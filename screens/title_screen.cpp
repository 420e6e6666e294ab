#include "screens/title_screen.hpp"

#include <array>
#include <string_view>

#include "console/console.hpp"
#include "screens/palette.hpp"

namespace screens {
namespace {

using namespace console;

constexpr int kInnerFirstRow = 3;
constexpr int kInnerLastRow = 22;
constexpr int kInnerWidth = 71;
constexpr int kShadeCode = 176;  // ░
constexpr int kBlockCode = 178;  // ▓

// The banner letters, 5 x 5: '#' is a block, '.' a blank.
using Letter = std::array<std::string_view, 5>;
constexpr Letter kL = {"#....", "#....", "#....", "#....", "#####"};
constexpr Letter kE = {"#####", "#....", "####.", "#....", "#####"};
constexpr Letter kT = {"#####", "..#..", "..#..", "..#..", "..#.."};
constexpr Letter kR = {"####.", "#...#", "####.", "#..#.", "#...#"};
constexpr Letter kV = {"#...#", "#...#", "#...#", ".#.#.", "..#.."};
constexpr Letter kO = {".###.", "#...#", "#...#", "#...#", ".###."};
constexpr Letter kD = {"####.", "#...#", "#...#", "#...#", "####."};
constexpr std::array<const Letter*, 11> kBanner = {&kL, &kE, &kT, &kT, &kE, &kR,
                                                   &kV, &kL, &kO, &kE, &kD};

// Row r (1..5) of the banner: the letters' rows joined with single blanks.
Text BannerRow(int r) {
  Text row;
  for (const Letter* letter : kBanner) {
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
  MoveCursor(1, 1, false);
  PrintText(RepeatChar(79, kShadeCode));
  MoveCursor(2, 1, false);
  PrintText("░░░╔═══════════════════════════════════════════════════════════════════════╗░░░"_cp);
  for (int row = kInnerFirstRow; row <= kInnerLastRow; ++row) {
    MoveCursor(row, 1, false);
    PrintText("░░░║"_cp);
    MoveCursor(row, 76, false);
    PrintText("║░░░"_cp);
  }
  MoveCursor(23, 1, false);
  PrintText("░░░╚═══════════════════════════════════════════════════════════════════════╝░░░"_cp);
  MoveCursor(24, 1, false);
  PrintText(RepeatChar(79, kShadeCode));
  UsePalette(1);
  for (int row = kInnerFirstRow; row <= kInnerLastRow; ++row) {
    MoveCursor(row, 5, false);
    PrintText(Blanks(kInnerWidth));
  }
}

void DrawBanner() {
  UsePalette(1);
  for (int r = 1; r <= 5; ++r) {
    MoveCursor(4 + r, 8, false);
    PrintText(BannerRow(r));
    NewLine();
  }
}

void DrawNotice() {
  SetColor(15, 0);
  MoveCursor(24, 27, false);
  PrintText(kNotice);
}

}  // namespace screens
