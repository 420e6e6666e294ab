// The figures of tones the game plays.
#pragma once

#include <array>
#include <span>

namespace game {

using Figure = std::array<int, 5>;
inline constexpr Figure kRisingFigure = {200, 300, 500, 700, 900};
inline constexpr Figure kFallingFigure = {900, 700, 500, 300, 200};
inline constexpr Figure kTimeUpFigure = {300, 500, 700, 500, 300};

// Queues each frequency for `ticks` clock ticks, one after the other.
void PlayFigure(std::span<const int> frequencies_hz, double ticks);

}  // namespace game
