#include "shell/next_game.hpp"

#include <optional>
#include <utility>

namespace shell {

void NextGame::UseWords(game::WordListId id, std::string letters) {
  words_id_ = std::move(id);
  letters_ = std::move(letters);
}

void NextGame::Apply(RunSettings& settings, const game::CalendarDate& today) const {
  if (settings.word_list != words_id_) {
    settings.word_list = words_id_;
    settings.file_words = letters_;
  }
  switch (mode_) {
    case Mode::kRandom:
      settings.coded.reset();
      break;
    case Mode::kDaily:
      settings.coded = game::DailyGame(today);
      break;
    case Mode::kCode:
      settings.coded = game::CodedGame{code_, std::nullopt};
      break;
  }
}

}  // namespace shell
