// What the random numbers decide in a turn: the path, the word and the
// filler letters. With a game code they follow from the code and the turn's
// number alone, the same on every machine and in every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/game_code.hpp"
#include "game/letter_grid.hpp"

namespace game {

// Turns of a coded game are numbered below this.
inline constexpr int kCodeTurnLimit = 1 << 24;

// The seed of turn `turn` of the game with `code`, integers only, so that
// every machine draws the same:
//   code * 2^24 + turn      (code < 2^40, turn < 2^24)
// None for a code or turn out of range.
std::optional<std::uint64_t> TurnSeed(GameCode code, int turn);

// The reseed at the start of turn `turn` (counted from 1): from the turn's
// seed when there is a code, else from the clock. A code or turn out of
// range is an argument error, and the generator goes on as it was.
void ReseedTurn(const std::optional<GameCode>& code, int turn);

struct TurnDraws {
  LetterGrid letters;   // the path, in Grid, PathRow and PathCol
  std::string word;     // CurrentWord
  std::string fillers;  // the four filler letters, the free cells row by row
};

// Turn `turn` of the game with `code`, drawn from the words loaded by the
// turn's own steps in its order (reseed, path, word, filler letters); it
// leaves Letters and CurrentWord as that turn does.
TurnDraws DrawTurn(GameCode code, int turn);

// One JSON line (no line end) that a build's draws can be compared by:
//   {"code":"7QK2-9MXA","turn":1,"word":"...","path":[[r,c],...],"fillers":"ABCD",
//    "grid":["ABCD","EFGH","IJKL","MNOP"]}
// "path" holds the (row, column) of letters 1..12, each 1..4; "grid" the
// sixteen letters as the screen shows them, field row by row.
std::string TurnDrawsJson(GameCode code, int turn, const TurnDraws& draws);

}  // namespace game
