// The title screen: the shaded frame, the LETTERVLOED banner and the notice line.
#pragma once

namespace screens {

void DrawTitleScreen();
void DrawFrame();
void DrawBanner();
void DrawNotice();

}  // namespace screens
