// What tests of every layer check the same way: a glyph repeated, the beeps
// among the tones played, and colours by name.
#pragma once

#include <string>

#include "console/devices.hpp"
#include "console/virtual/virtual_terminal.hpp"

namespace support {

// `glyph` (UTF-8) `n` times.
inline std::string Repeat(const std::string& glyph, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += glyph;
  return text;
}

// Beeps among the tones so far: 200 Hz for 2 ticks (64 32nds of a tick),
// and no other tone of 200 Hz.
inline int Beeps(const console::RecordingSink& sink) {
  int beeps = 0;
  for (const console::ScheduledTone& tone : sink.tones) {
    beeps += tone == console::ScheduledTone{200, tone.start_units, 64};
  }
  return beeps;
}

// Colours as a terminal numbers them (SGR): its 1 is red and its 4 blue, the
// other way round from the PC; 8..15 are the bright ones.
namespace sgr {
inline constexpr int kBlack = 0;
inline constexpr int kRed = 1;
inline constexpr int kBlue = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kBrightWhite = 15;
}  // namespace sgr

}  // namespace support
