// The reveal on the virtual clock: marks every third clock change, the space
// bar, refused keys, a declined abort and midnight.
#include "game/turn.hpp"

#include <gtest/gtest.h>

#include "game/letter_grid.hpp"
#include "game/tone_figures.hpp"
#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

constexpr std::int64_t kMarkToneUnits = 16;  // Tone(300, 0.5)

class TurnTest : public GameTest {
 protected:
  explicit TurnTest(Nanos start = 12h + 400ms) : GameTest(start) {
    Game.PlayerCount = 1;
    Game.CurrentPlayer = 1;
    Reseed(3);
    GeneratePath();
    ChooseWord();
    // The ready key is the space bar: it must not count as the claim.
    vc.terminal.When(
        RowShowing(22, "Druk op een toets"), [] {}, " ");
  }

  // The colours of letter k's cell: 0xf0 newest mark, 0x70 earlier, 0x1f unmarked.
  int MarkOf(int k) const {
    return ScreenAttr(ScreenRowOf(Letters.PathRow[k]), ScreenColOf(Letters.PathCol[k]));
  }
  // When the mark of letter k was drawn: the start of its tone.
  static std::int64_t At(Nanos t) { return ToneUnitsAt(t); }
};

struct ClaimCase {
  const char* what;
  Nanos space_at;  // 0: never
  int turn_result;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
  *os << c.what;
}

class Claims : public TurnTest, public testing::WithParamInterface<ClaimCase> {};

TEST_P(Claims, MarksEveryThreeSecondsUntilTheSpaceBar) {
  const ClaimCase& c = GetParam();
  // Two refused keys in the lead-in: each beeps, the schedule stays.
  vc.terminal.TypeAt(12h + 1500ms, "a").TypeAt(12h + 2s, key::F(1));
  if (c.space_at > 0s) vc.terminal.TypeAt(12h + c.space_at, " ");
  PlayTurn();

  EXPECT_EQ(Game.TurnResult, c.turn_result);
  EXPECT_EQ(Game.LettersShown, c.turn_result);
  EXPECT_EQ(Beeps(vc.sink), 2);
  const int marks = std::min(c.turn_result, kWordLength);
  // The lead-in began at 12:00:00.4; letter k is marked at the 3k-th change.
  const std::vector<std::int64_t> mark_tones = ToneStarts(vc.sink, 300, kMarkToneUnits);
  ASSERT_EQ(static_cast<int>(mark_tones.size()), marks);
  for (int k = 1; k <= marks; ++k) EXPECT_EQ(mark_tones[k - 1], At(12h + k * 3s)) << k;
  for (int k = 1; k <= kWordLength; ++k) {
    const int expected = k > marks ? 0x1f : (k == c.turn_result ? 0xf0 : 0x70);
    EXPECT_EQ(MarkOf(k), expected) << "letter " << k;
  }
  if (c.turn_result == kWordNotClaimed) {
    EXPECT_EQ(FigureStarts(vc.sink, kFallingFigure, 48), std::vector{At(12h + 39s)});
    EXPECT_EQ(TonesOf(vc.sink, 1000), 0);
  } else {
    EXPECT_EQ(ToneStarts(vc.sink, 1000, 160), std::vector{At(12h + c.space_at)});
  }
  EXPECT_EQ(CellsText(vc.terminal.Shown(), 22, 11, 58),
            "Speler 1 ...... Druk op de spatiebalk als U het woord weet");
}

INSTANTIATE_TEST_SUITE_P(Turn, Claims,
                         testing::Values(ClaimCase{"lead-in", 2500ms, 0},
                                         ClaimCase{"letter 1", 3s + 100ms, 1},
                                         ClaimCase{"letter 5", 17s, 5},
                                         ClaimCase{"letter 12", 38s + 900ms, 12},
                                         ClaimCase{"never", 0s, kWordNotClaimed}),
                         [](const auto& test) {
                           std::string name = test.param.what;
                           std::erase(name, ' ');
                           std::erase(name, '-');
                           return name;
                         });

struct DeclinedCase {
  Nanos esc_at;       // Esc while letter 3 (marked at 9 s) is the newest
  Nanos no_at;        // then "N"
  Nanos fourth_mark;  // when letter 4 follows
};

void PrintTo(const DeclinedCase& c, std::ostream* os) {
  *os << "Esc at " << static_cast<double>(c.esc_at.count()) / 1e9 << " s, N at "
      << static_cast<double>(c.no_at.count()) / 1e9 << " s";
}

class DeclinedAbort : public TurnTest, public testing::WithParamInterface<DeclinedCase> {};

TEST_P(DeclinedAbort, UsesUpAtMostOneClockChange) {
  const DeclinedCase& c = GetParam();
  vc.terminal.TypeAt(12h + c.esc_at, key::kEsc)
      .TypeAt(12h + c.no_at, "n")
      .TypeAt(12h + c.fourth_mark + 100ms, " ");
  PlayTurn();
  EXPECT_EQ(Game.TurnResult, 4);
  const std::vector<std::int64_t> mark_tones = ToneStarts(vc.sink, 300, kMarkToneUnits);
  ASSERT_EQ(mark_tones.size(), 4u);
  EXPECT_EQ(mark_tones[2], At(12h + 9s));
  EXPECT_EQ(mark_tones[3], At(12h + c.fourth_mark));
}

INSTANTIATE_TEST_SUITE_P(Turn, DeclinedAbort,
                         testing::Values(DeclinedCase{9500ms, 9800ms, 12s},   // within the second
                                         DeclinedCase{9500ms, 10500ms, 12s},  // one change passed
                                         DeclinedCase{9500ms, 19500ms, 21s},  // ten seconds open
                                         // Two changes counted before the Esc, the third
                                         // while the dialog is open.
                                         DeclinedCase{11500ms, 12500ms, 12500ms}));

class RevealWaits : public TurnTest {
 protected:
  // Before any key of a test's script, as the script's steps come in turn.
  RevealWaits() {
    vc.terminal.When(RowShowing(22, "spatiebalk"),
                     [this] { first_ = vc.terminal.WaitDeadlines().size(); });
  }

  // Each wait the reveal sleeps, from its lead-in on.
  std::vector<std::optional<Nanos>> RevealDeadlines() {
    PlayTurn();
    const auto& deadlines = vc.terminal.WaitDeadlines();
    return std::vector(deadlines.begin() + static_cast<std::ptrdiff_t>(first_), deadlines.end());
  }

 private:
  std::size_t first_ = 0;
};

// With no key the reveal sleeps once a mark, until the third change of the
// second that shows it, and once more until the end of the twelfth's time.
TEST_F(RevealWaits, SleepOnceAMark) {
  std::vector<std::optional<Nanos>> expected;
  for (int k = 1; k <= kWordNotClaimed; ++k) expected.push_back(12h + k * 3s);
  EXPECT_EQ(RevealDeadlines(), expected);
}

struct WakeCase {
  const char* what;
  std::vector<std::pair<Nanos, Text>> keys;
  int marks;  // marks drawn, each after one wake-up
  bool ran_out;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
  *os << c.what;
}

class RevealWakeUps : public RevealWaits, public testing::WithParamInterface<WakeCase> {};

// A wake-up a mark, one for the end when the word runs out, and one a key.
TEST_P(RevealWakeUps, OneAMarkPlusTheKeys) {
  const WakeCase& c = GetParam();
  for (const auto& [at, key] : c.keys) vc.terminal.TypeAt(12h + at, key);
  const std::size_t waits = RevealDeadlines().size();
  EXPECT_EQ(waits, static_cast<std::size_t>(c.marks + (c.ran_out ? 1 : 0)) + c.keys.size());
  EXPECT_EQ(ToneStarts(vc.sink, 300, kMarkToneUnits).size(), static_cast<std::size_t>(c.marks));
}

INSTANTIATE_TEST_SUITE_P(
    Turn, RevealWakeUps,
    testing::Values(WakeCase{"the space bar on letter 12", {{38s + 900ms, " "}}, 12, false},
                    WakeCase{"the space bar on letter 5", {{17s, " "}}, 5, false},
                    WakeCase{
                        "refused keys", {{1500ms, "a"}, {8s, key::F(1)}, {28s, "b"}}, 12, true},
                    WakeCase{"a declined abort", {{10500ms, key::kEsc}, {14s, "n"}}, 12, true}),
    [](const auto& test) {
      std::string name = test.param.what;
      std::erase(name, ' ');
      return name;
    });

class MidnightTurn : public TurnTest {
 protected:
  MidnightTurn() : TurnTest(23h + 59min + 50s + 400ms) {}
};

TEST_F(MidnightTurn, TheClockPassingMidnightIsAChange) {
  PlayTurn();
  EXPECT_EQ(Game.TurnResult, kWordNotClaimed);
  const std::vector<std::int64_t> mark_tones = ToneStarts(vc.sink, 300, kMarkToneUnits);
  ASSERT_EQ(mark_tones.size(), 12u);
  for (int k = 1; k <= kWordLength; ++k) {
    EXPECT_EQ(mark_tones[k - 1], At(23h + 59min + 50s + k * 3s)) << k;
  }
}

}  // namespace
}  // namespace game
