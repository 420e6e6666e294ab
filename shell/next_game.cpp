/*
 * Keeps the mode, code and words chosen between games and answers each new game from them, leaving
 * them unchanged.
 */
#include "shell/next_game.hpp"

#include <optional>
#include <utility>

namespace shell {

void NextGame::UseWords(game::WordListId id, std::string letters) {
  words_id_ = std::move(id);
  letters_ = std::move(letters);
}

GameChoices NextGame::Choices(const game::WordListId& in_play,
                              const game::CalendarDate& today) const {
  GameChoices choices;
  // Left unset when the ids match, so the game keeps the list it has loaded.
  if (in_play != words_id_) choices.words = GameChoices::Words{words_id_, letters_};
  switch (mode_) {
    case Mode::kRandom:
      break;
    case Mode::kDaily:
      choices.coded = game::DailyGame(today);
      break;
    case Mode::kCode:
      choices.coded = game::CodedGame{code_, std::nullopt};
      break;
  }
  return choices;
}

}  // namespace shell
