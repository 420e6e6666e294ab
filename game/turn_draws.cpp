/*
 * Makes the random draws of a turn repeatable from a game code and turn number, and writes them
 * out as JSON for comparison. The order of the draws matters: each takes the next numbers of one
 * shared generator, so a step moved or added changes what follows.
 */
#include "game/turn_draws.hpp"

#include "console/console.hpp"
#include "game/word_list.hpp"

namespace game {

std::optional<std::uint64_t> TurnSeed(GameCode code, int turn) {
  if (code.bits >= kGameCodeLimit || turn < 0 || turn >= kCodeTurnLimit) return std::nullopt;
  // Each pair has a seed of its own: code 5, turn 3 gives 5 * 16777216 + 3 = 83886083. The largest
  // pair just fits 64 bits.
  return code.bits * std::uint64_t{kCodeTurnLimit} + static_cast<std::uint64_t>(turn);
}

void ReseedTurn(const std::optional<GameCode>& code, int turn) {
  if (!code) {
    console::Reseed(console::Seconds());
  } else if (const std::optional<std::uint64_t> seed = TurnSeed(*code, turn)) {
    console::Seed(*seed);
  } else {
    console::RaiseError(console::kArgumentError);
  }
}

TurnDraws DrawTurn(GameCode code, int turn) {
  ReseedTurn(code, turn);
  GeneratePath();
  ChooseWord();
  // The grid is copied with its free cells still marked, which is how TurnDrawsJson finds where
  // the fillers go.
  TurnDraws draws{Letters, Words.CurrentWord, {}};
  for (int row = 1; row <= kFieldSize; ++row) {
    for (int col = 1; col <= kFieldSize; ++col) {
      if (Letters.Grid[row][col] == kFreeCell) draws.fillers += static_cast<char>(FillerLetter());
    }
  }
  return draws;
}

std::string TurnDrawsJson(GameCode code, int turn, const TurnDraws& draws) {
  std::string json = "{\"code\":\"" + GameCodeText(code) + "\",\"turn\":" + std::to_string(turn) +
                     ",\"word\":\"" + draws.word + "\",\"path\":[";
  for (int k = 1; k <= kWordLength; ++k) {
    if (k > 1) json += ',';
    json += '[' + std::to_string(draws.letters.PathRow[k]) + ',' +
            std::to_string(draws.letters.PathCol[k]) + ']';
  }
  json += "],\"fillers\":\"" + draws.fillers + "\",\"grid\":[";
  std::size_t filler = 0;
  for (int row = 1; row <= kFieldSize; ++row) {
    json += row > 1 ? ",\"" : "\"";
    for (int col = 1; col <= kFieldSize; ++col) {
      const int k = draws.letters.Grid[row][col];
      // A cell holds its letter's number in the word, counted from 1, or kFreeCell. Fillers are
      // used up in the row-by-row order in which DrawTurn drew them; at() throws if there are too
      // few.
      json += k == kFreeCell ? draws.fillers.at(filler++) : draws.word.at(k - 1);
    }
    json += '"';
  }
  return json + "]}";
}

}  // namespace game
