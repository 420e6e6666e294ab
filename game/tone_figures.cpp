/*
 * Plays a figure by passing its tones to the console in order.
 */
#include "game/tone_figures.hpp"

#include "console/console.hpp"

namespace game {

void PlayFigure(std::span<const int> frequencies_hz, double ticks) {
  for (const int hz : frequencies_hz) console::Tone(hz, ticks);
}

}  // namespace game
