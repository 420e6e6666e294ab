// What the games in the page play with: chosen under the screen at any
// time, taken as each game begins (RunSettings::next_game), so that a game
// never changes once begun.
#pragma once

#include <string>

#include "game/game_code.hpp"
#include "game/share_line.hpp"
#include "shell/program.hpp"

namespace shell {

class NextGame {
 public:
  // Random play, each turn reseeded from the clock.
  void PlayRandom() { mode_ = Mode::kRandom; }
  // The day's game, on the date each game begins.
  void PlayDaily() { mode_ = Mode::kDaily; }
  // The game of `code`.
  void PlayCode(game::GameCode code) {
    mode_ = Mode::kCode;
    code_ = code;
  }

  // The words of the games from the next one: `letters`, twelve capitals
  // each, known as `id`; for the built-in ones, none known as the default id.
  void UseWords(game::WordListId id, std::string letters);

  // The answer to RunSettings::next_game: the code, the day's from `today`,
  // and the words where those in play are others. The words are copied, not
  // moved: after "9" the page starts a new run, which plays the built-in
  // words again until it is answered.
  GameChoices Choices(const game::WordListId& in_play, const game::CalendarDate& today) const;

 private:
  enum class Mode { kRandom, kDaily, kCode };
  Mode mode_ = Mode::kRandom;
  game::GameCode code_;
  game::WordListId words_id_;
  std::string letters_;
};

}  // namespace shell
