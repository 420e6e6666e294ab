// The state one game shares between its turns, answers and results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/cp437.hpp"
#include "game/game_code.hpp"

namespace game {

inline constexpr int kMaxPlayers = 4;
inline constexpr int kWordLength = 12;
// TurnResult and LettersShown once the twelfth mark has stood its time
// without the space bar.
inline constexpr int kWordNotClaimed = 13;

struct GameState {
  int PlayerCount = 1;                                // 1..4
  int RoundCount = 10;                                // rounds in a game
  std::array<std::int16_t, kMaxPlayers + 1> Score{};  // Score[p], p = 1..4
  int CurrentPlayer = 0;                              // 1..PlayerCount during a turn
  int CurrentRound = 1;                               // the word number shown
  int TurnResult = 0;                                 // marks at the space bar (0..12), or 13
  bool AnswerCorrect = false;                         // Answer equals CurrentWord
  int LettersShown = 0;  // marks made so far this turn (13 once all stood)
  console::Text Answer;  // twelve capitals, or empty after a time-out
  bool TimeUp = false;   // set by the answer clock; the editor turns it into Enter
  // Set: every turn reseeds from this code and TurnNumber instead of the clock.
  std::optional<GameCode> Code;
  int TurnNumber = 0;  // turns of this game so far, every player's, the first is 1
  std::array<std::vector<int>, kMaxPlayers + 1> PointsByTurn{};  // [p]: each turn's points
};
inline GameState Game;

}  // namespace game
