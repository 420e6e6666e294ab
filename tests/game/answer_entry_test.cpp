// The timed answer entry on the virtual clock.
#include "game/answer_entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/answer_clock.hpp"
#include "game/tone_figures.hpp"
#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"

namespace game {
namespace {

// Scripts keys on a virtual terminal, runs the blocking EnterAnswer, then checks the answer, the
// tones, the screen and the waits it left behind. Keys and When steps are queued before
// EnterAnswer is called, because the script plays while it runs. The fixture turns the prompt's
// tick into the expiry moments, 455 ticks apart, and those into the tone starts expected there, so
// times are compared exactly.
constexpr std::int64_t kTimeUpToneUnits = 16;  // Tone(x, 0.5)

// The two constructor arguments belong together: `prompt_tick` must be the tick in which `start`
// falls, or the expected expiries shift. GameTest's destructor resets Game after each test.
class AnswerEntry : public GameTest {
 protected:
  // The prompt shows at `start`, in tick `prompt_tick`.
  explicit AnswerEntry(Nanos start = 12h, std::int64_t prompt_tick = 786520)
      : GameTest(start), prompt_tick_(prompt_tick) {
    Game.PlayerCount = 1;
    Game.CurrentPlayer = 1;
    Words.CurrentWord = "BORDEAUXROOD";
  }

  // Expiry n: n times 455 ticks from the prompt's tick.
  Nanos Expiry(int n = 1) const { return TickStart(prompt_tick_ + n * 455); }

  // A run counts only if all its tones last 16 units, half a tick; the same pitches at another
  // length are not found.
  std::vector<std::int64_t> TimeUpFigures() const {
    return FigureStarts(vc.sink, kTimeUpFigure, kTimeUpToneUnits);
  }
  // The three figures of one time-up, from `t` on.
  static std::vector<std::int64_t> TimeUpAt(Nanos t) {
    // Tone starts are in 32nds of a tick, so 80 units put the figures two and a half ticks apart.
    const std::int64_t start = ToneUnitsAt(t);
    return {start, start + 80, start + 160};
  }
  // The twelve cells inside the answer box: row 18, columns 18 to 29.
  std::string Field(const ScreenCells& cells) const { return CellsText(cells, 18, 18, 12); }

  std::int64_t prompt_tick_;
};

// On the game screen: the box and the prompt, refused attempts, the text
// typed so far at the time-up, and what stays after it.
TEST_F(AnswerEntry, RefusedAttemptsDoNotRenewTheLimit) {
  DrawFourPlayerGameScreen();
  ScreenCells refused{};
  int refused_cursor = 0;
  ScreenCells timeup{};
  Nanos timeup_at{};
  auto& t = vc.terminal;
  t.TypeAt(12h + 2s, "abcdefghijk\r");  // eleven letters
  // One beep rules out the empty field before the first attempt, the blank field rules out the
  // refused text still standing, and the visible cursor means that input is open again.
  t.When(
      [&](const ScreenCells& cells) {
        return Beeps(vc.sink) == 1 && Field(cells) == std::string(12, ' ') &&
               t.ShownCursorVisible();
      },
      [&] {
        refused = t.Shown();
        refused_cursor = t.ShownCursorCol();
      });
  t.TypeAt(12h + 10s, "abcdefghijk\r");
  // Esc and N while typing: the text stays and the same clock runs on.
  t.TypeAt(12h + 15s, "ab").TypeAt(12h + 16s, key::kEsc).TypeWhenShown("Spel afbreken", "n");
  // Shows as the third letter of ABC, which proves that the dialog kept "ab" and that typing goes
  // on behind it.
  t.TypeAt(12h + 17s, "c");
  t.When(RowShowing(22, "Uw tijd is om !!!!!"), [&] {
    timeup_at = vc.clock.Now();
    timeup = t.Shown();
  });
  EnterAnswer();

  EXPECT_EQ(Beeps(vc.sink), 2) << "one beep for each refused attempt";
  const ScreenPicture entry = Patched(kFourPlayerGameScreen, kAnswerBox);
  EXPECT_TRUE(support::Shows(refused, entry, kGameLegend)) << "a new attempt starts empty";
  EXPECT_EQ(refused_cursor, 18);
  EXPECT_EQ(TimeUpFigures(), TimeUpAt(Expiry()));
  EXPECT_EQ(timeup_at, Expiry()) << "the input ends at the expiry";
  EXPECT_EQ(TicksAt(timeup_at), 786975) << "455 ticks after the prompt's tick 786520";
  EXPECT_TRUE(support::Shows(
      timeup,
      Patched(entry, {{18, 18, "ABC"}, {22, 27, "Uw tijd is om !!!!!                         "}}),
      kGameLegend))
      << "the partial text stays visible";
  // The letters left on the screen are not taken as an answer.
  EXPECT_EQ(Game.Answer, "");
  EXPECT_TRUE(Game.TimeUp);
  EXPECT_FALSE(AnswerClockArmed());
  EXPECT_TRUE(support::Shows(vc.terminal.Shown(),
                             Patched(entry, {{18, 18, "ABC"}, {22, 27, std::string(44, ' ')}}),
                             kGameLegend))
      << "the message goes; the box and the text stay";
  // The message stands three seconds, then a second's pause.
  EXPECT_GE(vc.clock.Now(), Expiry() + 3s);
  // Three seconds of message and one of pause make four; the bound leaves one more for the rest.
  EXPECT_LT(vc.clock.Now(), Expiry() + 5s);
}

TEST_F(AnswerEntry, TimeUpRepeatsWhileTheDialogStaysOpen) {
  Nanos timeup_at{};
  // The dialog stands from second 6 to second 66. Expiries fall at about 25 and 50 seconds, so two
  // time-ups sound meanwhile; the third, at about 75, is never reached.
  vc.terminal.TypeAt(12h + 5s, "ab").TypeAt(12h + 6s, key::kEsc).TypeAt(12h + 66s, "n");
  vc.terminal.When(RowShowing(22, "Uw tijd is om !!!!!"), [&] { timeup_at = vc.clock.Now(); });
  EnterAnswer();
  std::vector<std::int64_t> expected = TimeUpAt(Expiry(1));
  const std::vector<std::int64_t> second = TimeUpAt(Expiry(2));
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(TimeUpFigures(), expected);
  EXPECT_EQ(timeup_at, 12h + 66s) << "after N the input ends at once";
  EXPECT_EQ(Game.Answer, "");
}

TEST_F(AnswerEntry, RefusesAllButTwelveCapitals) {
  const char* const refused[] = {
      "",               // nothing
      "BORDEAUXROO",    // eleven letters
      "BORDEAU XROOD",  // a blank inside
      "BORDEAUXROO@",   // the code before A
      "BORDEAUXROO[",   // the code after Z
      "BORDEAUXROO1",   // a digit
  };
  // The six refused texts go in at seconds 1 to 6 and the good one at second 7, well before the
  // expiry at about 25.
  Nanos at = 12h + 1s;
  for (const char* text : refused) {
    vc.terminal.TypeAt(at, Text(text) + "\r");
    at += 1s;
  }
  // Small letters are accepted and stored as capitals.
  vc.terminal.TypeAt(at, "bordeauxrood\r");
  EnterAnswer();
  EXPECT_EQ(Beeps(vc.sink), 6) << "one beep for each refused text";
  EXPECT_EQ(Game.Answer, "BORDEAUXROOD");
  EXPECT_FALSE(Game.TimeUp);
}

TEST_F(AnswerEntry, EscAfterARefusedAnswerLeavesNoLimit) {
  // Here Esc is the first key after the refusal, with no new letter typed before it, unlike the
  // first test, where the limit goes on.
  vc.terminal.TypeAt(12h + 2s, "abc\r\x1b").TypeWhenShown("Spel afbreken", "n");
  // Second 60 lies beyond two expiries, so a clock still running would have ended the input or
  // sounded.
  vc.terminal.TypeAt(12h + 60s, "bordeauxrood\r");
  EnterAnswer();
  EXPECT_EQ(Game.Answer, "BORDEAUXROOD");
  EXPECT_FALSE(Game.TimeUp);
  EXPECT_TRUE(TimeUpFigures().empty());
  EXPECT_EQ(Beeps(vc.sink), 1);
  const auto& deadlines = vc.terminal.WaitDeadlines();
  EXPECT_NE(std::find(deadlines.begin(), deadlines.end(), std::nullopt), deadlines.end())
      << "the untimed attempt waits for a key alone";
}

TEST_F(AnswerEntry, SleepsUntilTheExpiry) {
  std::size_t waits_before_timeup = 0;
  // The latest wait recorded when the message shows is left out of the count.
  vc.terminal.When(RowShowing(22, "Uw tijd is om"),
                   [&] { waits_before_timeup = vc.terminal.WaitDeadlines().size() - 1; });
  EnterAnswer();
  const auto& deadlines = vc.terminal.WaitDeadlines();
  ASSERT_GE(waits_before_timeup, 1u);
  // A handful of long waits, each with the expiry as its deadline, shows that the entry sleeps and
  // does not poll.
  EXPECT_LE(waits_before_timeup, 3u);
  for (std::size_t i = 0; i < waits_before_timeup; ++i) EXPECT_EQ(deadlines[i], Expiry()) << i;
}

class AnswerEntryAtMidnight : public AnswerEntry {
 protected:
  // Starts ten seconds before midnight, so the expiry falls about fifteen seconds into the next
  // day.
  AnswerEntryAtMidnight() : AnswerEntry(23h + 59min + 50s, 1572859) {}
};

TEST_F(AnswerEntryAtMidnight, CountsTicksNotTheTimeOfDay) {
  Nanos timeup_at{};
  vc.terminal.When(RowShowing(22, "Uw tijd is om !!!!!"), [&] { timeup_at = vc.clock.Now(); });
  EnterAnswer();
  EXPECT_EQ(TimeUpFigures(), TimeUpAt(Expiry())) << "about 25 s after the prompt";
  EXPECT_EQ(TicksAt(timeup_at), 1573314) << "455 ticks after 1572859, past midnight";
  EXPECT_EQ(Game.Answer, "");
}

}  // namespace
}  // namespace game
