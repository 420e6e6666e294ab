// ShowResults: the players ranked by points over the title screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/game_state.hpp"

namespace game {

struct Ranking {
  std::array<int, kMaxPlayers + 1> RankPlayer{};  // player at rank r, r = 1..count
  std::array<int, kMaxPlayers + 1> RankPoints{};  // that player's points
};

// Ranks players 1..count, highest points first, by an exchange sort that
// swaps only when a later entry is strictly greater.
Ranking RankPlayers(std::span<const std::int16_t> score, int count);

void ShowResults();

}  // namespace game
