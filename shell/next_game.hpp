// What the games in the page play with: chosen under the screen at any
// time, taken as each game begins (RunSettings::before_game), so that a game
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

  // Puts the choices into `settings`: the words where the settings name
  // others, and the code, the day's from `today`. The words are copied, not
  // moved: after "9" the page starts a new run, whose settings name the
  // built-in words again.
  void Apply(RunSettings& settings, const game::CalendarDate& today) const;

 private:
  enum class Mode { kRandom, kDaily, kCode };
  Mode mode_ = Mode::kRandom;
  game::GameCode code_;
  game::WordListId words_id_;
  std::string letters_;
};

}  // namespace shell
