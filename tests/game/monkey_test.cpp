// The monkey: random keys at random virtual times through the whole program,
// from the main menu through thousands of games (played out, abandoned or
// cancelled at the question) to "9". Every key is typed on a screen that was
// checked first: the game screen's frames and blank areas, the results, and
// the answer clock, which may be armed only in the answer entry.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

#include "game/answer_clock.hpp"
#include "game/tone_figures.hpp"
#include "game/word_list.hpp"
#include "shell/program.hpp"
#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Games for each seed of the suite below: thousands in all in an optimised
// build (about 2.5 ms a game); the sanitizers make a game some thirty times
// slower, so they play a quarter as many.
constexpr int kGamesPerSeed = kSanitized ? 100 : 400;
// Games in one program run, from its start to "9" on a fresh console.
constexpr int kGamesPerRun = 10;

constexpr std::int64_t kHalfTickUnits = 16;  // Tone(x, 0.5)

using Template = std::array<std::optional<Cell>, kCellCount>;

std::uint8_t PaletteAttr(int k) {
  const int fore = screens::ForeColor[k];
  return static_cast<std::uint8_t>((fore & 15) | (screens::BackColor[k] & 7) << 4 |
                                   (fore >= 16 ? 0x80 : 0));
}

// Puts `utf8` into the template from (row, col); "~" marks a cell the game
// writes into, which is not checked.
void Put(Template& t, int row, int col, const std::string& utf8, std::uint8_t attr) {
  const Text text = Cp437FromUtf8(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto& cell = t[CellIndex(row, col + static_cast<int>(i))];
    if (text[i] == '~') {
      cell.reset();
    } else {
      cell = Cell{static_cast<std::uint8_t>(text[i]), attr};
    }
  }
}

std::string Line(const std::string& left, const std::string& bar, int n, const std::string& right) {
  return left + Repeat(bar, n) + right;
}

// What a game screen for `players` players holds wherever the game does not
// write: the frames and fixed texts, and the black of the cleared screen
// everywhere else. Not checked: the grid's letter cells, the scores, the
// answer box area, the message line, the round number and cell (25, 79),
// which the abort dialog leaves light grey.
Template GameScreenTemplate(int players) {
  Template t;
  t.fill(Cell{' ', 0x0f});
  const std::uint8_t bar = PaletteAttr(3), grid = PaletteAttr(1), box = PaletteAttr(4);
  Put(t, 1, 9, "╔════════════════╤═══════════════════╤════════════════════════╗", bar);
  Put(t, 2, 9, "║  LETTERVLOED   │    Woord : ~~~    │      ZPR Software      ║", bar);
  Put(t, 3, 9, "╚════════════════╧═══════════════════╧════════════════════════╝", bar);
  Put(t, 7, 15, "╔═════╤═════╤═════╤═════╗", grid);
  for (int row = 8; row <= 14; row += 2) Put(t, row, 15, "║ ~~~ │ ~~~ │ ~~~ │ ~~~ ║", grid);
  for (int row = 9; row <= 13; row += 2) Put(t, row, 15, "╟─────┼─────┼─────┼─────╢", grid);
  Put(t, 15, 15, "╚═════╧═════╧═════╧═════╝", grid);
  Put(t, 7, 49, Line("╔", "═", 18, "╗"), box);
  for (int p = 1; p <= players; ++p)
    Put(t, 7 + p, 49, "║ Speler " + std::to_string(p) + " ....~~~ ║", box);
  Put(t, 8 + players, 49, Line("╚", "═", 18, "╝"), box);
  for (int row = 17; row <= 19; ++row) Put(t, row, 15, std::string(20, '~'), 0);
  Put(t, 21, 9, Line("╔", "═", 61, "╗"), box);
  Put(t, 22, 9, "║" + std::string(61, '~') + "║", box);
  Put(t, 23, 9, Line("╚", "═", 61, "╝"), box);
  Put(t, 25, 79, "~", 0);
  return t;
}

const std::string kDialogBox[] = {
    Line("╔", "═", 24, "╗"),      "║" + std::string(24, ' ') + "║",
    "║  Spel afbreken? (J/N)  ║", "║" + std::string(24, ' ') + "║",
    Line("╚", "═", 24, "╝"),
};
constexpr int kDialogTop = 11, kDialogLeft = 27, kDialogWidth = 26;

bool InDialog(int index) {
  const int row = index / kCols + 1, col = index % kCols + 1;
  return row >= kDialogTop && row < kDialogTop + 5 && col >= kDialogLeft &&
         col < kDialogLeft + kDialogWidth;
}

std::string Printed(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A key as a log shows it.
std::string KeyName(const Text& key) {
  if (key.size() == 2 && key[0] == '\0') return "<0+" + std::to_string(key[1]) + ">";
  const auto code = static_cast<unsigned char>(key[0]);
  if (key == key::kEsc) return "<Esc>";
  if (key == key::kEnter) return "<Enter>";
  if (key == key::kBackspace) return "<BS>";
  if (code < 32 || code >= 127) return "<" + std::to_string(code) + ">";
  return key == " " ? "<Space>" : key;
}

std::string TimeName(Nanos t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(ms / 3600000 % 24), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

// The first fault ends the run.
struct Fault {
  std::string what;
};

struct Tally {
  int games = 0, results = 0, abandoned = 0, cancelled = 0, time_ups = 0, right_answers = 0;
  void Add(const Tally& other) {
    games += other.games;
    results += other.results;
    abandoned += other.abandoned;
    cancelled += other.cancelled;
    time_ups += other.time_ups;
    right_answers += other.right_answers;
  }
};

enum class Showing { kMenu, kQuestion, kResults, kGame };

// One program run: a script that writes itself. Every step looks at the
// screen the program shows while it waits, checks it, types what fits it and
// sets the time of the next step.
class Monkey {
 public:
  Monkey(VirtualConsole& vc, std::uint32_t seed, int games)
      : vc_(vc), rng_(seed), games_wanted_(games) {}

  void Run() {
    Next(Millis(1, 500));
    shell::RunLettervloed();
    Expect(vc_.terminal.ScriptDone(), "the program ended before its \"9\"");
    Expect(tally_.games == games_wanted_, "not every game was played");
    ExpectNoTimeUpSinceTheGame();
  }

  const Tally& Counts() const { return tally_; }
  int GameNumber() const { return tally_.games; }
  std::string Log() const {
    std::string log;
    for (const std::string& line : log_) log += "  " + line + "\n";
    return log;
  }

 private:
  VirtualTerminal& T() { return vc_.terminal; }
  const ScreenCells& Shown() { return vc_.terminal.Shown(); }
  Nanos Now() const { return vc_.clock.Now(); }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <std::size_t N>
  const Text& OneOf(const Text (&keys)[N]) {
    return keys[Uniform(0, static_cast<int>(N) - 1)];
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  Nanos Millis(int low, int high) { return std::chrono::milliseconds(Uniform(low, high)); }

  void Expect(bool ok, std::string_view what) {
    if (!ok) throw Fault{std::string(what) + "\nscreen shown:\n" + ScreenUtf8(Shown())};
  }

  Showing Classify() {
    const ScreenCells& s = Shown();
    if (CellsText(s, 20, 30, 21) == "Kies een mogelijkheid") return Showing::kMenu;
    if (CellsText(s, 20, 30, 23) == "Kies het aantal spelers") return Showing::kQuestion;
    if (CellsText(s, 12, 37, 7) == "UITSLAG") return Showing::kResults;
    return Showing::kGame;
  }

  // The action of every step.
  void Step() {
    const ScreenCells& s = Shown();
    for (int col = 1; col <= kCols; ++col) {
      if (s[CellIndex(25, col)].code != ' ') Expect(false, "row 25 shows: " + RowUtf8(s, 25));
    }
    switch (Classify()) {
      case Showing::kMenu:
        AtMenu();
        break;
      case Showing::kQuestion:
        AtQuestion();
        break;
      case Showing::kResults:
        AtResults();
        break;
      case Showing::kGame:
        InGame();
        break;
    }
  }

  void AtMenu() {
    Expect(!AnswerClockArmed(), "an answer clock is armed at the main menu");
    if (in_game_) EndGame();
    ExpectNoTimeUpSinceTheGame();
    if (tally_.games == games_wanted_) {
      Type({"9"}, "menu");
      return;  // the script ends here, and so does the program
    }
    static const Text kRefused[] = {"0", "3",       "8",         "a",      "J",
                                    " ", key::kEsc, key::kEnter, key::F(1)};
    Type({Chance(0.2) ? OneOf(kRefused) : "1"}, "menu");
    Next(AnyDelay());
  }

  void AtQuestion() {
    Expect(!in_game_, "the player-count question during a game");
    Expect(!AnswerClockArmed(), "an answer clock is armed at the player-count question");
    ExpectNoTimeUpSinceTheGame();
    static const Text kRefused[] = {"0", "5", "9", "x", key::kEnter, key::kBackspace, key::kUp};
    const int pick = Uniform(0, 99);
    if (pick < 8) {
      ++tally_.cancelled;
      Type({key::kEsc}, "question");
    } else if (pick < 25) {
      Type({OneOf(kRefused)}, "question");
    } else {
      const int players = Uniform(1, kMaxPlayers);
      StartGame(players);
      Type({Text(1, static_cast<char>('0' + players))}, "question");
    }
    Next(AnyDelay());
  }

  void StartGame(int players) {
    ++tally_.games;
    log_.clear();
    in_game_ = true;
    results_seen_ = false;
    players_ = players;
    game_start_ = Now();
    screen_ = GameScreenTemplate(players);
    // Some games never give up; the others answer J in the dialog this often.
    static const double kAbandonChance[] = {0, 0, 0, 0.2, 0.5, 0.9};
    abandon_chance_ = kAbandonChance[Uniform(0, static_cast<int>(std::size(kAbandonChance)) - 1)];
  }

  void EndGame() {
    in_game_ = false;
    if (results_seen_) {
      ++tally_.results;
    } else {
      ++tally_.abandoned;
      Expect(dialog_was_last_, "the game ended with neither the results nor the abort dialog");
    }
  }

  void AtResults() {
    Expect(in_game_, "results outside a game");
    Expect(!AnswerClockArmed(), "an answer clock is armed at the results");
    if (!results_seen_) ExpectResults();
    results_seen_ = true;
    dialog_was_last_ = false;
    MarkGameTones();
    TypeAny("results");
    Next(AnyDelay());
  }

  // One line per player, best first, each with the points in Score.
  void ExpectResults() {
    const ScreenCells& s = Shown();
    std::array<bool, kMaxPlayers + 1> listed{};
    int previous_points = 1 << 15;
    for (int r = 1; r <= players_; ++r) {
      const std::string line = CellsText(s, 14 + r, 26, 29);
      const int p = line[12] - '0';
      const bool player_ok = p >= 1 && p <= players_ && !listed[p];
      Expect(player_ok && line.substr(0, 5) == Printed("%2d.  ", r) &&
                 line.substr(5, 20) == "Speler " + std::to_string(p) + " ...........",
             "results line " + std::to_string(r) + ": " + line);
      listed[p] = true;
      Expect(line.substr(25) == Printed("%4d", Game.Score[p]) && Game.Score[p] <= previous_points,
             "results line " + std::to_string(r) + " for scores in order: " + line);
      previous_points = Game.Score[p];
    }
    if (players_ < kMaxPlayers) {
      Expect(CellsText(s, 15 + players_, 26, 29) == std::string(29, ' '),
             "a results line for a player not in the game");
    }
  }

  void InGame() {
    Expect(in_game_, "a game screen outside a game");
    Expect(!results_seen_, "the game screen after the results");
    const ScreenCells& s = Shown();
    const bool dialog = CellsText(s, 13, kDialogLeft, kDialogWidth) == kDialogBox[2];
    ExpectGameScreen(dialog);
    const std::string message = CellsText(s, 22, 27, 20);
    const bool entry = message == "Toets uw antwoord in";
    if (CellsText(s, 22, 11, 33) ==
        "Speler " + std::to_string(Game.CurrentPlayer) + " ...... Druk op een toets") {
      Expect(!AnswerClockArmed(), "an answer clock is armed at the ready prompt");
    }
    if (AnswerClockArmed()) Expect(entry, "an answer clock is armed outside the answer entry");
    if (message.starts_with("Uw tijd is om") && !time_up_shown_) ++tally_.time_ups;
    time_up_shown_ = message.starts_with("Uw tijd is om");
    if (message.starts_with("GOED") && !right_shown_) ++tally_.right_answers;
    right_shown_ = message.starts_with("GOED");
    MarkGameTones();
    dialog_was_last_ = dialog;

    const Nanos played = Now() - game_start_;
    const Nanos enough = players_ * std::chrono::minutes(25);
    Expect(played < enough + std::chrono::minutes(30), "the game does not end");
    if (played > enough) {
      // Long enough: leave the game.
      Type({dialog ? "j" : key::kEsc}, "closing");
      Next(Millis(100, 1000));
      return;
    }
    if (dialog) {
      AnswerDialog();
    } else if (entry && Chance(0.3)) {
      TypeWord();
    } else if (message.starts_with("De oplossing") || message.starts_with("U ") ||
               message.starts_with("GOED") || message.starts_with("FOUT")) {
      TypeAny("evaluation");
    } else if (CellsText(s, 22, 27, 21) == "Druk op de spatiebalk" && Chance(0.2)) {
      Type({key::kSpace}, "game");
    } else {
      TypeAny("game");
    }
    Next(AnyDelay());
  }

  // The frames, the fixed texts and the blank areas, and the dialog when it
  // is open. The dialog covers part of the grid and of the panel.
  void ExpectGameScreen(bool dialog) {
    const ScreenCells& s = Shown();
    for (int i = 0; i < kCellCount; ++i) {
      if (!screen_[i] || (dialog && InDialog(i))) continue;
      if (s[i] != *screen_[i]) {
        std::ostringstream what;
        what << "cell " << i / kCols + 1 << "," << i % kCols + 1 << " of the game screen for "
             << players_ << " players holds code " << int{s[i].code} << " attr " << int{s[i].attr}
             << ", not code " << int{screen_[i]->code} << " attr " << int{screen_[i]->attr};
        Expect(false, what.str());
      }
    }
    Expect(CellsText(s, 2, 39, 3) == Printed("%3d", Game.CurrentRound),
           "the word number is not the round");
    if (!dialog) return;
    for (int i = 0; i < 5; ++i) {
      Expect(CellsText(s, kDialogTop + i, kDialogLeft, kDialogWidth) == kDialogBox[i],
             "the abort dialog's box");
      for (int col = kDialogLeft; col < kDialogLeft + kDialogWidth; ++col)
        Expect(s[CellIndex(kDialogTop + i, col)].attr == PaletteAttr(5), "the dialog's colours");
    }
  }

  // Where the tones of the game end so far. While the tone queue is full,
  // the program waits in the middle of a step with keys still unread: a J
  // typed then is read later, after more of the game, a time-up too. The
  // tones of such a game are known to end only when the menu shows.
  void MarkGameTones() {
    const auto& tones = vc_.sink.tones;
    const std::int64_t now = ToneUnitsAt(Now());
    std::size_t sounding = 0;
    for (auto tone = tones.rbegin();
         tone != tones.rend() && tone->start_units + tone->length_units > now; ++tone) {
      ++sounding;
    }
    tones_in_game_.reset();
    if (sounding < kMaxQueuedTones - 1) tones_in_game_ = tones.size();
  }

  void ExpectNoTimeUpSinceTheGame() {
    const auto& tones = vc_.sink.tones;
    if (!tones_in_game_) tones_in_game_ = tones.size();
    RecordingSink since;
    since.tones.assign(tones.begin() + static_cast<std::ptrdiff_t>(*tones_in_game_), tones.end());
    Expect(FigureStarts(since, kTimeUpFigure, kHalfTickUnits).empty(),
           "a time-up figure sounded after the game had ended");
  }

  void AnswerDialog() {
    const int pick = Uniform(0, 99);
    if (pick < 25) {
      TypeAny("dialog");
    } else if (Chance(abandon_chance_)) {
      Type({Chance(0.5) ? "J" : "j"}, "dialog");
    } else {
      Type({Chance(0.5) ? "N" : "n"}, "dialog");
    }
  }

  // Twelve letters, the right ones or not, or a near miss, and a key that
  // ends the input.
  void TypeWord() {
    Text word;
    switch (Uniform(0, 3)) {
      case 0:
      case 1:
        word = Words.CurrentWord;
        break;
      case 2:
        for (int i = 0; i < kWordLength; ++i) word += static_cast<char>('A' + Uniform(0, 25));
        break;
      default:
        for (int i = Uniform(8, 14); i > 0; --i) word += static_cast<char>(" AZ9"[Uniform(0, 3)]);
        break;
    }
    std::vector<Text> keys;
    for (const char c : word)
      keys.push_back(Text(1, Chance(0.3) ? static_cast<char>(c | 0x20) : c));
    static const Text kEnding[] = {key::kEnter, "?", key::kUp, key::kDown, key::F(9)};
    keys.push_back(OneOf(kEnding));
    Type(keys, "word");
  }

  Text AnyKey() {
    static const Text kExtended[] = {
        key::kUp,           key::kDown, key::kLeft, key::kRight, key::kHome,
        key::kEnd,          key::kPgUp, key::kPgDn, key::kIns,   key::kDel,
        key::F(1),          key::F(5),  key::F(9),  key::F(10),  key::Extended('s'),  // Ctrl+Left
        key::Extended('h'),                                                           // Alt+F1
    };
    static const Text kOthers[] = {"?", "!", ".", "-", key::kTab, "\x82", "\xe1", "\x7f", "\x01"};
    const int pick = Uniform(0, 99);
    if (pick < 3) return key::kEsc;
    if (pick < 8) return Text(1, "JjNn"[Uniform(0, 3)]);
    if (pick < 20) return key::kSpace;
    if (pick < 50) return Text(1, static_cast<char>((Chance(0.5) ? 'a' : 'A') + Uniform(0, 25)));
    if (pick < 58) return Text(1, static_cast<char>('0' + Uniform(0, 9)));
    if (pick < 68) return key::kEnter;
    if (pick < 76) return key::kBackspace;
    if (pick < 92) return OneOf(kExtended);
    return OneOf(kOthers);
  }

  // One key, or a burst of up to 80 at once: more than the key buffer holds.
  void TypeAny(const char* where) {
    const int count = Chance(0.8) ? 1 : Chance(0.8) ? Uniform(2, 12) : Uniform(13, 80);
    std::vector<Text> keys;
    for (int i = 0; i < count; ++i) keys.push_back(AnyKey());
    Type(keys, where);
  }

  // Mostly quick keys, sometimes a pause, now and then a long silence that
  // lets a reveal or an answer clock run out.
  Nanos AnyDelay() {
    const int pick = Uniform(0, 99);
    if (pick < 55) return Millis(1, 400);
    if (pick < 88) return Millis(400, 4000);
    return Millis(4000, 70000);
  }

  void Type(const std::vector<Text>& keys, const char* where) {
    std::string line = TimeName(Now()) + " " + where + ":";
    for (const Text& key : keys) {
      T().TypeNow(key);
      line += " " + KeyName(key);
    }
    log_.push_back(line);
    if (log_.size() > 40) log_.pop_front();
  }

  void Next(Nanos delay) {
    T().At(Now() + delay, [this] { Step(); });
  }

  VirtualConsole& vc_;
  std::mt19937 rng_;
  int games_wanted_;
  Tally tally_;
  bool in_game_ = false;
  bool results_seen_ = false;
  bool dialog_was_last_ = false;
  bool time_up_shown_ = false;
  bool right_shown_ = false;
  int players_ = 0;
  Nanos game_start_{};
  double abandon_chance_ = 0;
  Template screen_{};
  std::optional<std::size_t> tones_in_game_ = 0;
  std::deque<std::string> log_;
};

class MonkeyTest : public testing::TestWithParam<std::uint32_t> {
 protected:
  ~MonkeyTest() override {
    Game = GameState{};
    shell::Shell = shell::ShellState{};
    screens::MonoDisplay = false;
    screens::FillPalette(false);
  }
};

TEST_P(MonkeyTest, RandomKeysThroughWholeGames) {
  const std::uint32_t seed = GetParam();
  Tally tally;
  for (int run = 0; run * kGamesPerRun < kGamesPerSeed; ++run) {
    std::seed_seq run_seed{seed, static_cast<std::uint32_t>(run)};
    std::mt19937 setup(run_seed);
    // Some runs start a minute before midnight, some on a monochrome display.
    const Nanos start =
        std::uniform_int_distribution<int>(0, 4)(setup) == 0
            ? std::chrono::hours(24) - std::chrono::seconds(60)
            : std::chrono::seconds(std::uniform_int_distribution<int>(0, 86399)(setup));
    const bool monochrome = std::uniform_int_distribution<int>(0, 5)(setup) == 0;
    VirtualConsole vc(start, monochrome);
    Monkey monkey(vc, static_cast<std::uint32_t>(setup()),
                  std::min(kGamesPerRun, kGamesPerSeed - run * kGamesPerRun));
    std::string fault;
    try {
      monkey.Run();
    } catch (const Fault& f) {
      fault = f.what;
    } catch (const std::exception& e) {
      fault = e.what();
    }
    if (!fault.empty()) {
      FAIL() << "seed " << std::hex << std::showbase << seed << std::dec << ", game "
             << run * kGamesPerRun + monkey.GameNumber() << " (program run " << run << ", its game "
             << monkey.GameNumber() << ", " << (monochrome ? "monochrome" : "colour")
             << "): " << fault << "\nthe keys of that game, last ones last:\n"
             << monkey.Log();
    }
    tally.Add(monkey.Counts());
  }
  std::cout << "[ monkey  ] seed " << std::hex << std::showbase << seed << std::dec << ": "
            << tally.games << " games, " << tally.results << " to the results, " << tally.abandoned
            << " abandoned, " << tally.cancelled << " questions cancelled, " << tally.time_ups
            << " time-ups, " << tally.right_answers << " right answers\n";
  EXPECT_EQ(tally.games, kGamesPerSeed);
  EXPECT_EQ(tally.results + tally.abandoned, tally.games);
  // The monkey must reach every way a game ends.
  EXPECT_GT(tally.results, 0);
  EXPECT_GT(tally.abandoned, 0);
  EXPECT_GT(tally.time_ups, 0);
  EXPECT_GT(tally.right_answers, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         testing::Values(0x5eed0001u, 0x5eed0002u, 0x5eed0003u, 0x5eed0004u,
                                         0x5eed0005u, 0x5eed0006u, 0x5eed0007u, 0x5eed0008u));

}  // namespace
}  // namespace game
