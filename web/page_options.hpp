// The choices under the page's screen (web/options.js): the game, random,
// the day's or a code's, and the words, the built-in ones, the whole
// dictionary or an own list, read by the game's own word file reader. The
// program takes them as each game begins.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/word_file.hpp"
#include "shell/next_game.hpp"

namespace web {

// The page's game choice; web/bridge.cpp names these for the page.
enum class GameChoice { kRandom, kDaily, kCode };
// The words the page puts in use.
enum class WordKind { kBuiltIn, kDictionary, kOwn };

class PageOptions {
 public:
  // The game of the next games; for kCode that of `code`. Returns the code as
  // shown ("" without one), or none, with nothing changed, for a text that
  // is no code.
  std::optional<std::string> ChooseGame(GameChoice choice, std::string_view code);

  // A word file from its first bytes on, read piece by piece: false once
  // the file is refused, and the rest need not be read.
  void BeginWords();
  bool FeedWords(std::string_view bytes);
  // The end of the file `name`: its report, as --check gives it, or why it
  // is refused.
  std::string FinishWords(std::string_view name);
  // The usable words of the file read last.
  std::size_t WordCount() const { return last_read_.WordCount(); }
  // Why it is refused, where it cannot be used at all.
  game::FileFault Fault() const { return last_read_.fault; }

  // The words of the next games: the built-in ones, or the file read last
  // as `kind`. Returns how the share line names them.
  std::string UseWords(WordKind kind);

  // The answer to RunSettings::next_game: the choices made so far, the
  // day's game on the page's local date (year * 10000 + month * 100 + day).
  shell::GameChoices Choices(const game::WordListId& in_play, int local_date) const;

 private:
  shell::NextGame next_game_;
  std::optional<game::WordFileReader> reader_;
  game::WordFileContents last_read_;
};

}  // namespace web
