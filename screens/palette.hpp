// The palette, the display kind and the warning beep, shared by every screen.
#pragma once

#include <array>

namespace screens {

// Palette entries 1..7 (element 0 unused); filled once by InitScreen.
inline std::array<int, 8> ForeColor{};
inline std::array<int, 8> BackColor{};
// True when the display is monochrome. Set once by InitScreen.
inline bool MonoDisplay = false;

// Fills the palette for a monochrome or a colour display.
void FillPalette(bool monochrome);

// Sets the colours of palette entry k: SetColor(ForeColor[k], BackColor[k]).
void UsePalette(int k);

// The warning tone for a refused key: 200 Hz for 2 ticks.
void Beep();

}  // namespace screens
