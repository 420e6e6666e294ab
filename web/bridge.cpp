// Every call between the page's JavaScript and the program, in both
// directions: the page calls the functions exported below, through
// web/bridge.js, the one module that knows their names; the program calls
// the page's side, Module.page, which bridge.js hands in once (its type is
// PageSide there). Texts and bytes come as room handed out (lettervloed_hand)
// and its length, which HandedBytes checks; the names of the choices and the
// page's facts come from here (lettervloed_page_facts).
#include "web/bridge.hpp"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/clock.hpp"
#include "console/screen_cells.hpp"
#include "console/web/cp437_font.hpp"
#include "console/web/key_event.hpp"
#include "console/web/page_calls.hpp"
#include "console/web/web_terminal.hpp"
#include "game/answer_entry.hpp"
#include "game/game_screen.hpp"
#include "game/word_file.hpp"
#include "web/page_options.hpp"
#include "web/room_screen.hpp"

// ---- The page's side: Module.page ---------------------------------------------

EM_JS(void, lettervloed_page_screen_size, (int width, int height),
      { Module.page.screenSize(width, height); });
EM_JS(void, lettervloed_page_blit, (const void* pixels, int x, int y, int width, int height),
      { Module.page.blit(HEAPU8, pixels, x, y, width, height); });
// An async import has a name of its own: called from other files through
// lettervloed_page_sleep below.
EM_ASYNC_JS(void, lettervloed_page_sleep_async, (double delay_ms),
            { await Module.page.sleep(delay_ms); });
EM_JS(void, lettervloed_page_cursor_shown, (bool shown), { Module.page.cursorShown(shown); });
EM_JS(void, lettervloed_page_screen_text, (const char* text),
      { Module.page.screenText(UTF8ToString(text)); });
EM_JS(bool, lettervloed_page_is_hidden, (), { return document.hidden; });
EM_JS(double, lettervloed_page_performance_now_ms, (), { return performance.now(); });
EM_JS(double, lettervloed_page_time_of_day_ms, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});
EM_JS(void, lettervloed_page_play_tone,
      (int frequency, double start_s, double length_s, double now_s, double start_units,
       double length_units),
      { Module.page.playTone(frequency, start_s, length_s, now_s, start_units, length_units); });
EM_JS(void, lettervloed_page_stop_tones, (), { Module.page.stopTones(); });

EM_JS(bool, lettervloed_page_monochrome, (), { return Module.page.monochrome(); });
// Whether a game runs, so that the page asks before it is left.
EM_JS(void, lettervloed_page_game_running, (bool running), { Module.page.gameRunning(running); });
// The line to share after a game played with a code.
EM_JS(void, lettervloed_page_share, (const char* line), { Module.page.share(UTF8ToString(line)); });
EM_ASYNC_JS(void, lettervloed_page_choices_made, (), { await Module.page.choicesMade(); });
// A game took the choices made so far.
EM_JS(void, lettervloed_page_choices_taken, (), { Module.page.choicesTaken(); });
// The page's local date as year * 10000 + month * 100 + day.
EM_JS(int, lettervloed_page_local_date, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

EM_JS(bool, lettervloed_page_in_room, (), { return Module.page.inRoom(); });
// A key is handed over as its bytes: a PC key's code is two, the first NUL.
EM_JS(void, lettervloed_page_room_key, (const char* key, int length),
      { Module.page.roomKey(HEAPU8.slice(key, key + length)); });

void lettervloed_page_sleep(double delay_ms) {
  lettervloed_page_sleep_async(delay_ms);
}

namespace web {
namespace {

// The modifier bits of a keydown, as the page sends them.
enum Modifier { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kAltGraph = 16 };

PageOptions options;
std::string answer;  // a text returned to the page, read by it at once

const char* Answer(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

std::string Field(std::string_view name, std::int64_t value) {
  return "\"" + std::string(name) + "\":" + std::to_string(value);
}

// {"name":value,...}
template <std::size_t N>
std::string Names(const std::pair<std::string_view, int> (&names)[N]) {
  std::string json;
  for (const auto& [name, value] : names) json += (json.empty() ? "{" : ",") + Field(name, value);
  return json + "}";
}

std::string FactsJson() {
  constexpr std::pair<std::string_view, int> kGameChoices[] = {
      {"random", static_cast<int>(GameChoice::kRandom)},
      {"daily", static_cast<int>(GameChoice::kDaily)},
      {"code", static_cast<int>(GameChoice::kCode)}};
  constexpr std::pair<std::string_view, int> kWordKinds[] = {
      {"builtIn", static_cast<int>(WordKind::kBuiltIn)},
      {"dictionary", static_cast<int>(WordKind::kDictionary)},
      {"own", static_cast<int>(WordKind::kOwn)}};
  constexpr std::pair<std::string_view, int> kModifiers[] = {
      {"shift", kShift}, {"ctrl", kCtrl}, {"alt", kAlt}, {"meta", kMeta}, {"altGraph", kAltGraph}};
  constexpr std::pair<std::string_view, int> kFileFaults[] = {
      {"none", static_cast<int>(game::FileFault::kNone)},
      {"notText", static_cast<int>(game::FileFault::kNotText)},
      {"longLine", static_cast<int>(game::FileFault::kLongLine)},
      {"notUtf8", static_cast<int>(game::FileFault::kNotUtf8)},
      {"tooManyWords", static_cast<int>(game::FileFault::kTooManyWords)}};
  return "{" + Field("rows", console::kRows) + "," + Field("answerRow", game::kAnswerRow) + "," +
         Field("messageRow", game::kMessageRow) + "," + Field("widthPx", console::kScreenWidthPx) +
         "," + Field("heightPx", console::kScreenHeightPx) + "," +
         Field("ticksPerSecondNum", console::kTicksPerSecondNum) + "," +
         Field("ticksPerSecondDen", console::kTicksPerSecondDen) +
         ",\"GameChoice\":" + Names(kGameChoices) + ",\"WordKind\":" + Names(kWordKinds) +
         ",\"Modifier\":" + Names(kModifiers) + ",\"FileFault\":" + Names(kFileFaults) + "," +
         Field("maxFileWords", game::kMaxFileWords) + "," +
         Field("maxLineBytes", game::kMaxLineBytes) + "}";
}

}  // namespace

bool MonochromeAsked() {
  return lettervloed_page_monochrome();
}

void AwaitFirstChoices() {
  lettervloed_page_choices_made();
}

shell::RunSettings PageRunSettings() {
  return {.share = [](const std::string& line) { lettervloed_page_share(line.c_str()); },
          .game_running = lettervloed_page_game_running,
          .next_game =
              [](const game::WordListId& in_play) {
                shell::GameChoices choices =
                    options.Choices(in_play, lettervloed_page_local_date());
                lettervloed_page_choices_taken();
                return choices;
              }};
}

bool InRoom() {
  return lettervloed_page_in_room();
}

void SendRoomKey(const std::string& key) {
  lettervloed_page_room_key(key.data(), static_cast<int>(key.size()));
}

HandedBytes& Handed() {
  static HandedBytes handed;
  return handed;
}

}  // namespace web

// ---- The program's side: called by the page, while the program sleeps -------

using console::WebTerminal;

extern "C" {

// The page's facts and the names of its choices, as JSON.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_page_facts() {
  static const std::string facts = web::FactsJson();
  return facts.c_str();
}

// Room for `bytes` bytes that the page fills and passes to one call below.
EMSCRIPTEN_KEEPALIVE char* lettervloed_hand(int bytes) {
  return web::Handed().Room(bytes);
}

// A keydown: KeyboardEvent.key and .code handed over, and its Modifier bits.
// Returns 1 when the browser's own action is to be prevented; 0, and no key,
// for texts beyond what was handed.
EMSCRIPTEN_KEEPALIVE int lettervloed_key_down(const char* key, int key_length, const char* code,
                                              int code_length, int modifiers) {
  const std::optional<std::string> key_text = web::Handed().Take(key, key_length);
  const std::optional<std::string> code_text = web::Handed().Take(code, code_length);
  if (!key_text || !code_text || !WebTerminal::Current()) return 0;
  const console::KeyEvent event{*key_text,
                                *code_text,
                                (modifiers & web::kShift) != 0,
                                (modifiers & web::kCtrl) != 0,
                                (modifiers & web::kAlt) != 0,
                                (modifiers & web::kMeta) != 0,
                                (modifiers & web::kAltGraph) != 0};
  return WebTerminal::Current()->KeyDown(event) ? 1 : 0;
}

// A hidden page's clock stands still; in a room the clock is the referee's,
// and a hidden page goes on showing the room.
EMSCRIPTEN_KEEPALIVE void lettervloed_visibility(int hidden) {
  if (WebTerminal::Current() && !web::InRoom()) WebTerminal::Current()->SetHidden(hidden != 0);
}

// A GameChoice, with the code handed over for GameChoice::kCode. Returns the
// code as shown ("" without one), or null, with nothing changed, for a text
// that is no code or beyond what was handed.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_choose_game(int choice, const char* code, int length) {
  const std::optional<std::string> text = web::Handed().Take(code, length);
  if (!text) return nullptr;
  const auto shown = web::options.ChooseGame(static_cast<web::GameChoice>(choice), *text);
  return shown ? web::Answer(*shown) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void lettervloed_words_begin() {
  web::options.BeginWords();
}

// The next bytes of the word file, handed over. 0 once the file is refused
// (or the bytes are beyond what was handed): the rest need not be read.
EMSCRIPTEN_KEEPALIVE int lettervloed_words_feed(const char* bytes, int length) {
  const std::optional<std::string> piece = web::Handed().Take(bytes, length);
  return piece && web::options.FeedWords(*piece) ? 1 : 0;
}

// The end of the word file whose name is handed over: its report, as
// --check gives it, or why it is refused.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_words_finish(const char* name, int length) {
  const std::optional<std::string> text = web::Handed().Take(name, length);
  return web::Answer(web::options.FinishWords(text ? *text : ""));
}

// The usable words of the file read last.
EMSCRIPTEN_KEEPALIVE int lettervloed_words_count() {
  return static_cast<int>(web::options.WordCount());
}

// Why the file read last is refused, a FileFault (none where it is not).
EMSCRIPTEN_KEEPALIVE int lettervloed_words_fault() {
  return static_cast<int>(web::options.Fault());
}

// The words of the next games, a WordKind: the built-in ones, or the file
// read last. Returns how the share line names them.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_use_words(int kind) {
  return web::Answer(web::options.UseWords(static_cast<web::WordKind>(kind)));
}

// ---- In a room: what the room shows, for the thin screen -------------------

// The whole screen handed over, a (code page 437 code, attribute) pair a
// cell, and the cursor; ignored when it is not what was handed.
EMSCRIPTEN_KEEPALIVE void lettervloed_room_screen(const char* cells, int length, int row, int col,
                                                  int visible) {
  const std::optional<std::string> bytes = web::Handed().Take(cells, length);
  if (bytes) web::RoomScreen(*bytes, row, col, visible != 0);
}

// A tone of the room: its frequency and length in 32nds of a tick.
EMSCRIPTEN_KEEPALIVE void lettervloed_room_tone(int frequency_hz, int length_units) {
  if (length_units > 0) web::RoomTone(frequency_hz, static_cast<std::uint32_t>(length_units));
}

EMSCRIPTEN_KEEPALIVE void lettervloed_room_silence() {
  web::RoomSilence();
}

}  // extern "C"
