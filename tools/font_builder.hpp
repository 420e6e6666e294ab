// The code page 437 font of the page, built from a bitmap font at build time.
#pragma once

#include <string>

#include "console/web/cp437_font.hpp"
#include "tools/pcf_font.hpp"

namespace tools {

using console::Cp437Font;

// Each code's glyph as the PC shows it (code 0 and 255 blank, like the
// space); throws BadFont naming the codes the font has no glyph for.
Cp437Font BuildCp437Font(const PcfFont& font);

// C++ source that defines TerminusFont() (cp437_font.hpp) on `font`.
std::string Cp437FontSource(const Cp437Font& font);

}  // namespace tools
