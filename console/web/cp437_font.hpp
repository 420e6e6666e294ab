// The page's code page 437 glyphs: Terminus 8 x 16, converted at build time
// from Debian's xfonts-terminus (make_font).
#pragma once

#include "console/web/font_builder.hpp"

namespace console {

const Cp437Font& TerminusFont();

}  // namespace console
