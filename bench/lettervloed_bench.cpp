// Plays the built game on a pseudo-terminal, as a player would, and prints
// what it costs: start-up time, peak memory, bytes per screen update against
// the least they could be, CPU and wake-ups in each kind of wait,
// key-to-screen latency, and how late the timed events reach the screen.
//
// Everything the game sends goes through libvterm, so the benchmark sees the
// screen a real terminal would show and knows exactly which cells changed.
// This file holds the runs; the pieces they use: snapshot and update_cost
// (the screen as cells, and the least an update could send), screen_model
// (libvterm), game_process (the pseudo-terminal and the child), process_load
// (/proc), report (the figures and their table).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/basics.hpp"
#include "bench/game_process.hpp"
#include "bench/report.hpp"
#include "bench/snapshot.hpp"
#include "bench/update_cost.hpp"
#include "console/clock.hpp"
#include "game/answer_clock.hpp"
#include "game/game_state.hpp"
#include "game/letter_grid.hpp"

namespace bench {
namespace {

const std::string kEsc = "\x1b";
const std::string kPgDn = "\x1b[6~";
const std::string kPgUp = "\x1b[5~";
const std::string kShade = "\u2591";

// The title screen is complete with its shaded border on rows 1 to 24 and the
// menu's prompt.
bool ShowsTitleScreen(const ScreenModel& model) {
  const Snapshot screen = model.Copy();
  for (int row = 1; row <= 24; ++row) {
    if (At(screen, row, 1).glyph != kShade) return false;
  }
  return At(screen, 1, 79).glyph == kShade && At(screen, 24, 79).glyph == kShade &&
         RowText(screen, 20).find(kMenuPrompt) != std::string::npos;
}

// Milliseconds past the whole second of the realtime clock.
double PastSecondMs(Wall::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
  return static_cast<double>(ns.count() % 1000000000) / 1e6;
}

// Nanoseconds since local midnight of a realtime moment: the game's clock
// ticks count from there.
console::Nanos NanosOfDay(Wall::time_point t) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = ns / 1000000000;
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::int64_t day_seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return console::Nanos(day_seconds * 1000000000 + ns % 1000000000);
}

// The answer clock counts its ticks from the tick of the prompt: the time-up
// is due when the last of them begins, on the game's own tick arithmetic.
double TimeUpLatenessMs(Wall::time_point prompt, Wall::time_point time_up) {
  const std::int64_t prompt_tick = console::TicksAt(NanosOfDay(prompt));
  const console::Nanos due = console::TickStart(prompt_tick + game::kAnswerTicks);
  return Millis(NanosOfDay(time_up) - due).count();
}

void MeasureStartUp(GameProcess& game, Figures& figures) {
  const Snapshot blank = game.screen().Copy();
  game.Expect(ShowsTitleScreen, 5s, "the title screen with the menu");
  game.WaitQuiet();
  figures.startup = game.last_arrival().mono - game.exec_time().mono;
  figures.first_byte = game.first_arrival().mono - game.exec_time().mono;
  figures.title = Bytes{game.bytes_received(), MinimumChange(blank, game.screen().Copy())};
}

void OpenInstructions(GameProcess& game) {
  game.Send("2");
  game.Expect(" INSTRUKTIES LETTERVLOED", 3s);
  game.WaitQuiet();
}

void BackToMenu(GameProcess& game) {
  game.Send(kEsc);
  game.Expect(kMenuPrompt, 3s);
  game.WaitQuiet();
}

// PgDn and PgUp by turns, each once the output of the one before is quiet:
// the key-to-screen latencies, and the first answer.
std::vector<double> TurnPages(GameProcess& program, std::optional<Update>& first) {
  std::vector<double> latencies;
  for (int i = 0; i < kLatencyKeys; ++i) {
    const bool down = i % 2 == 0;
    const Steady::time_point sent = program.Send(down ? kPgDn : kPgUp);
    const Update update = program.ExpectUpdate(1s, down ? "PgDn" : "PgUp");
    latencies.push_back(Millis(update.first.mono - sent).count());
    if (!first) first = update;
  }
  return latencies;
}

void MeasureInstructions(GameProcess& game, const Options& options, Figures& figures) {
  OpenInstructions(game);
  figures.instructions = game.Idle(options.idle);
  std::optional<Update> first;
  figures.latency_ms = StatsOf(TurnPages(game, first));
  figures.page_turn = Bytes{first->bytes, first->change};
  BackToMenu(game);
}

// "1", "1": a one-player game at its ready prompt. Empty when it got there,
// else what was missing.
std::string StartOnePlayerGame(GameProcess& game) {
  game.Send("1");
  if (!game.Await(Text("Kies het aantal spelers"), 2s)) {
    return "\"1\" at the menu brings no player-count question";
  }
  game.WaitQuiet();
  game.Send("1");
  if (!game.Await(Text("Druk op een toets"), 10s)) {
    game.Send(kEsc);
    game.Await(Text(kMenuPrompt), 3s);
    return "no ready prompt after the player count";
  }
  game.WaitQuiet();
  return "";
}

// The terminal colour the game gives a mark's light grey background.
constexpr int kMarkBackground = 7;

// The number of grid cells whose letter is marked.
size_t MarkedCells(const Snapshot& screen) {
  size_t marked = 0;
  for (int field_row = 1; field_row <= game::kFieldSize; ++field_row) {
    for (int field_col = 1; field_col <= game::kFieldSize; ++field_col) {
      const Cell& letter = At(screen, game::ScreenRowOf(field_row), game::ScreenColOf(field_col));
      marked += letter.pen.bg == kMarkBackground;
    }
  }
  return marked;
}

// A key shows the grid; then a mark every three seconds, and three seconds
// after the twelfth the reveal ends. No key is pressed.
void MeasureReveal(GameProcess& game, Figures& figures) {
  game.Send("a");
  const Update grid = game.ExpectUpdate(2s, "the grid letters");
  std::vector<Update> marks;
  std::optional<Update> end;
  while (!end) {
    const Update update = game.ExpectUpdate(5s, Format("mark %zu", marks.size() + 1));
    if (MarkedCells(game.screen().Copy()) > marks.size()) {
      marks.push_back(update);
    } else if (marks.size() == static_cast<size_t>(game::kWordLength) &&
               update.first.mono - marks.back().first.mono > 2500ms) {
      end = update;
    } else {
      ++figures.reveal_other_updates;
    }
  }
  figures.reveal = LoadBetween(grid.at_first, end->at_first);
  figures.first_mark = Bytes{marks[0].bytes, marks[0].change};
  Bytes later;
  for (size_t i = 1; i < marks.size(); ++i) {
    later.actual += marks[i].bytes;
    later.change.cells += marks[i].change.cells;
    later.change.minimum_bytes += marks[i].change.minimum_bytes;
  }
  const size_t n = marks.size() - 1;
  figures.later_marks = Bytes{
      later.actual / n, {static_cast<int>(later.change.cells / n), later.change.minimum_bytes / n}};
  std::vector<double> lateness;
  lateness.reserve(marks.size());
  for (const Update& mark : marks) lateness.push_back(PastSecondMs(mark.first.real));
  figures.mark_lateness_ms = StatsOf(lateness);
}

// The next turn: the space bar at once, then nothing until the time is up.
void MeasureAnswerEntry(GameProcess& game, Figures& figures) {
  game.Expect("Druk op een toets", 30s);
  game.WaitQuiet();
  game.Send("a");
  game.ExpectUpdate(2s, "the grid letters");
  game.Send(" ");
  const Seen prompt = game.Expect("Toets uw antwoord in", 3s);
  const Seen time_up = game.Expect("Uw tijd is om !!!!!", 40s);
  figures.answer = LoadBetween(prompt.sample, time_up.sample);
  figures.timeup_lateness_ms = TimeUpLatenessMs(prompt.at.real, time_up.at.real);
}

// Esc until the abort dialog shows (the game looks for Esc only at its own
// moments), then "J" back to the menu.
void AbandonGame(GameProcess& game) {
  for (int tries = 0; tries < 10; ++tries) {
    game.Send(kEsc);
    if (game.Await(Text("Spel afbreken? (J/N)"), 1500ms)) {
      game.WaitQuiet();
      game.Send("J");
      game.Expect(kMenuPrompt, 5s);
      game.WaitQuiet();
      return;
    }
  }
  Fail("the abort dialog did not open");
}

void RunDefault(const Options& options, Steady::time_point limit, Figures& figures) {
  GameProcess game(options.game, {}, limit);
  try {
    MeasureStartUp(game, figures);
    figures.menu = game.Idle(options.idle);
    figures.storm = game.ResizeStorm(kStorm, figures.storm_signals);
    MeasureInstructions(game, options, figures);
    const std::string missing = StartOnePlayerGame(game);
    if (!missing.empty()) {
      figures.game_missing = "n/a: the game is not there yet";
      figures.notes.push_back("the game is not there yet: " + missing);
    } else {
      try {
        MeasureReveal(game, figures);
        MeasureAnswerEntry(game, figures);
        AbandonGame(game);
      } catch (const std::exception& error) {
        figures.game_missing = "n/a: the game stopped short (see below)";
        figures.errors.push_back(Format("game: %s", error.what()));
      }
    }
    figures.peak_kb = PeakMemoryKb(game.pid());
  } catch (const std::exception& error) {
    figures.errors.push_back(Format("default run: %s", error.what()));
  }
  figures.endings.push_back("default run: " + game.Quit());
}

// A shorter path with --silent: the title, the pages, and when the game is
// there a turn up to its first mark.
void RunSilent(const Options& options, Steady::time_point limit, Figures& figures) {
  GameProcess game(options.game, {"--silent"}, limit);
  try {
    if (!game.Await(ShowsTitleScreen, 5s)) {
      figures.silent_skipped = "skipped: --silent not accepted";
      figures.notes.push_back("no title screen with --silent: " + game.Quit());
      return;
    }
    game.WaitQuiet();
    OpenInstructions(game);
    for (const char* page : {"page 2", "page 3"}) {
      game.Send(kPgDn);
      game.ExpectUpdate(1s, page);
    }
    BackToMenu(game);
    if (StartOnePlayerGame(game).empty()) {
      game.Send("a");
      game.ExpectUpdate(2s, "the grid letters");
      game.ExpectUpdate(5s, "the first mark");
      AbandonGame(game);
    }
    figures.peak_silent_kb = PeakMemoryKb(game.pid());
  } catch (const std::exception& error) {
    figures.errors.push_back(Format("--silent run: %s", error.what()));
  }
  figures.endings.push_back("--silent run: " + game.Quit());
}

// The floors beside the game: the same keys echoed through the pty, and the
// peak memory of a bare ncursesw program with its screen drawn.
void RunFloors(const Options& options, Steady::time_point limit, Figures& figures) {
  try {
    GameProcess echo(options.pty_echo, {}, limit);
    std::optional<Update> first;
    figures.echo_latency_ms = StatsOf(TurnPages(echo, first));
    figures.endings.push_back("pty echo: " + echo.Quit());
    GameProcess bare(options.bare_curses, {}, limit);
    bare.ExpectUpdate(5s, "the bare program's screen");
    for (const char* key : {"a", "b", "c"}) {
      bare.Send(key);
      bare.ExpectUpdate(1s, "the bare program's answer");
    }
    figures.peak_floor_kb = PeakMemoryKb(bare.pid());
    figures.endings.push_back("bare ncursesw: " + bare.Quit());
  } catch (const std::exception& error) {
    figures.errors.push_back(Format("floors: %s", error.what()));
  }
}

std::string NextToSelf(const char* name) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / name;
}

const char kUsage[] =
    "Usage: lettervloed_bench [--quick] [--game PATH]\n"
    "  --quick      5 s menu and instructions waits in place of 20 s\n"
    "  --game PATH  the game to run (default: lettervloed beside this program)\n";

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Options options{NextToSelf("lettervloed"), NextToSelf("bare_curses"), NextToSelf("pty_echo")};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
      options.idle = 5s;
    } else if (arg == "--game" && i + 1 < argc) {
      options.game = argv[++i];
    } else {
      std::fputs(kUsage, arg == "--help" ? stdout : stderr);
      return arg == "--help" ? 0 : 2;
    }
  }
  // Both runs together stay within this, whatever the game does.
  const Steady::time_point limit = Steady::now() + (options.quick ? 200s : 300s);
  Figures figures;
  try {
    RunDefault(options, limit, figures);
    RunSilent(options, limit, figures);
    RunFloors(options, limit, figures);
  } catch (const std::exception& error) {
    figures.errors.push_back(error.what());
  }
  PrintReport(options, figures);
  return figures.errors.empty() ? 0 : 1;
}
