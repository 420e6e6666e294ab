/*
 * Keeps what is picked on the page until a game begins and Choices reads it. A word file passes
 * through BeginWords, FeedWords for its pieces, FinishWords and then UseWords: the reader lives
 * only from begin to finish, and the result waits in last_read_ until UseWords takes it.
 */
#include "web/page_options.hpp"

#include <utility>

#include "game/share_line.hpp"
#include "shell/word_file_summary.hpp"

namespace web {

std::optional<std::string> PageOptions::ChooseGame(GameChoice choice, std::string_view code) {
  switch (choice) {
    case GameChoice::kRandom:
      next_game_.PlayRandom();
      return "";
    case GameChoice::kDaily:
      next_game_.PlayDaily();
      return "";
    case GameChoice::kCode:
      break;
  }
  const std::optional<game::GameCode> parsed = game::ParseGameCode(code);
  // Parsing comes before any change, so a bad code leaves the earlier choice standing.
  if (!parsed) return std::nullopt;
  next_game_.PlayCode(*parsed);
  return game::GameCodeText(*parsed);
}

void PageOptions::BeginWords() {
  reader_.emplace();
}

bool PageOptions::FeedWords(std::string_view bytes) {
  return reader_ && reader_->Feed(bytes);
}

std::string PageOptions::FinishWords(std::string_view name) {
  if (!reader_) return "";
  last_read_ = reader_->Finish();
  reader_.reset();
  return shell::WordFileReport(name, last_read_);
}

// With no usable words read, the default id and empty letters are passed on, whatever the kind.
// last_read_ is emptied either way, so a file serves one call.
std::string PageOptions::UseWords(WordKind kind) {
  game::WordListId id;
  std::string letters;
  if (kind != WordKind::kBuiltIn && last_read_.WordCount() > 0) {
    letters = std::move(last_read_.letters);
    id = kind == WordKind::kDictionary ? game::WordListId{game::WordListId::Kind::kDictionary, ""}
                                       : game::OwnWordList(letters);
  }
  next_game_.UseWords(id, std::move(letters));
  last_read_ = {};
  return game::WordListText(id);
}

// Splits the date by its decimal digits: 20250314 becomes 2025, 3 and 14.
shell::GameChoices PageOptions::Choices(const game::WordListId& in_play, int local_date) const {
  return next_game_.Choices(in_play,
                            {local_date / 10000, local_date / 100 % 100, local_date % 100});
}

}  // namespace web
