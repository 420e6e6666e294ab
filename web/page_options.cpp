#include "web/page_options.hpp"

#include <emscripten.h>

#include <optional>
#include <string>

#include "game/share_line.hpp"
#include "game/word_file.hpp"
#include "shell/next_game.hpp"
#include "shell/word_file_summary.hpp"

// The page's local date as year * 10000 + month * 100 + day.
EM_JS(int, web_local_date, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

// Tells the page that a game took the choices made so far.
EM_JS(void, web_choices_taken, (), {
  if (Module.onChoicesTaken) Module.onChoicesTaken();
});

namespace web {
namespace {

shell::NextGame next_game;
// The page's texts and a word file's bytes, handed over piece by piece.
std::string exchange;
std::optional<game::WordFileReader> reader;
game::WordFileContents last_read;  // the word file read last
std::string answer;                // a text returned to the page

const char* Answer(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

}  // namespace

void TakeChoices(shell::RunSettings& settings) {
  const int date = web_local_date();
  next_game.Apply(settings, {date / 10000, date / 100 % 100, date % 100});
  web_choices_taken();
}

std::string_view HandedText() {
  return exchange.c_str();
}

}  // namespace web

extern "C" {

// Room for `bytes` bytes, and a NUL after them, that the page fills.
EMSCRIPTEN_KEEPALIVE char* lettervloed_exchange(int bytes) {
  web::exchange.assign(static_cast<std::size_t>(bytes) + 1, '\0');
  return web::exchange.data();
}

// 0: random play; 1: the day's game; 2: the game of the code handed over.
// Returns the code as shown ("" without one), or null, with nothing
// changed, for a text that is no code.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_choose_game(int mode) {
  if (mode == 0) web::next_game.PlayRandom();
  if (mode == 1) web::next_game.PlayDaily();
  if (mode != 2) return web::Answer("");
  const std::optional<game::GameCode> code = game::ParseGameCode(web::HandedText());
  if (!code) return nullptr;
  web::next_game.PlayCode(*code);
  return web::Answer(game::GameCodeText(*code));
}

// A word file from its first bytes on.
EMSCRIPTEN_KEEPALIVE void lettervloed_words_begin() {
  web::reader.emplace();
}

// The next `bytes` of the file, handed over. 0 once the file is refused:
// the rest need not be read.
EMSCRIPTEN_KEEPALIVE int lettervloed_words_feed(int bytes) {
  return web::reader && web::reader->Feed({web::exchange.data(), static_cast<std::size_t>(bytes)});
}

// The end of the file whose name was handed over: its report, as --check
// gives it, or why it is refused.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_words_finish() {
  if (!web::reader) return web::Answer("");
  web::last_read = web::reader->Finish();
  web::reader.reset();
  return web::Answer(shell::WordFileReport(web::HandedText(), web::last_read));
}

// The usable words of the file read last.
EMSCRIPTEN_KEEPALIVE int lettervloed_words_count() {
  return static_cast<int>(web::last_read.WordCount());
}

// Those words, one a line, as a word file the page can keep.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_words_lines() {
  return web::Answer(game::WordLines(web::last_read.letters));
}

// The words of the next games: 0, the built-in ones; 1, the file read last
// as the whole dictionary; 2, as an own list. Returns how the share line
// names them.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_use_words(int kind) {
  game::WordListId id;
  std::string letters;
  if (kind != 0 && web::last_read.WordCount() > 0) {
    letters = std::move(web::last_read.letters);
    id = kind == 1 ? game::WordListId{game::WordListId::Kind::kDictionary, ""}
                   : game::OwnWordList(letters);
  }
  web::next_game.UseWords(id, std::move(letters));
  web::last_read = {};
  return web::Answer(game::WordListText(id));
}

}  // extern "C"
