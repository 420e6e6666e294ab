#include "screens/palette.hpp"

#include "console/console.hpp"

namespace screens {

void FillPalette(bool monochrome) {
  // Colour: entry k is bright white on background k. Monochrome: entry 1 is
  // bright on black, every other entry black on light grey.
  for (int k = 1; k <= 7; ++k) {
    ForeColor[k] = monochrome && k > 1 ? 0 : 15;
    BackColor[k] = monochrome ? (k == 1 ? 0 : 7) : k;
  }
}

void UsePalette(int k) {
  console::SetColor(ForeColor[k], BackColor[k]);
}

void Beep() {
  console::Tone(200, 2);
}

}  // namespace screens
