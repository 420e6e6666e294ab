// The console operations on the virtual terminal: colours, errors, keys,
// the tone queue, pauses, the clock and the waits.
#include <gtest/gtest.h>

#include <vector>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"

namespace console {
namespace {

// One call of the error handler. The place is the source line of the failing call, so tests can
// match it against __LINE__.
struct Raised {
  int number;
  int place;
  friend bool operator==(const Raised&, const Raised&) = default;
};

// Each test gets a fresh virtual console with its clock at 12:00; a call that waited shows by the
// clock having moved on.
class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() {
    // The handler records the error and returns, so the test runs on after a failing call and can
    // collect several.
    SetErrorHandler([this](int number, int place) { raised.push_back({number, place}); });
  }
  std::int64_t Ticks() const { return TicksAt(vc.clock.Now()); }

  VirtualConsole vc;
  std::vector<Raised> raised;
};

TEST_F(ConsoleTest, SetColorMasksAndBlinks) {
  struct Case {
    int fore, back, attr;
  };
  // The attribute is (back & 7) * 16 + (fore & 15), plus 128 for blink when fore is 16 or more: 31
  // on 15 gives 112 + 15 + 128 = 255.
  const Case cases[] = {
      {16, 7, 240},    // blinking black on light grey
      {15, 12, 0x4f},  // background 12 acts as 4
      {15, 4, 0x4f},  {7, 0, 0x07}, {0, 7, 0x70}, {31, 15, 0xff}, {14, 8, 0x0e},
  };
  for (const Case& c : cases) {
    SetColor(c.fore, c.back);
    MoveCursor(3, 3);
    PrintText("x");
    EXPECT_EQ(ScreenAttr(3, 3), c.attr) << c.fore << " on " << c.back;
  }
  EXPECT_TRUE(raised.empty());
}

TEST_F(ConsoleTest, ArgumentChecksFailWithFiveAndNoEffect) {
  SetColor(14, 1);
  MoveCursor(4, 9, false);
  // The fourteen failing calls must stay on the lines right after this one, one to a line: error i
  // is expected at line + i, so a blank line or a comment among them fails the test.
  const int line = __LINE__;
  SetColor(32, 0);
  SetColor(0, 16);
  SetColor(-1, 0);
  MoveCursor(0, 1);
  MoveCursor(1, 81);
  MoveCursor(26, 1, true);
  EXPECT_EQ(ScreenAttr(0, 1), 0);
  EXPECT_EQ(ScreenChar(1, 81), 0);
  Tone(36, 1);
  Tone(100, -1);
  Tone(100, 67108865);
  Pause(-1);
  Pause(86401);
  QuietForClockChanges(0);
  std::vector<Raised> expected;
  for (int i = 1; i <= 14; ++i) expected.push_back({5, line + i});
  EXPECT_EQ(raised, expected);
  // Nothing of the failed calls took effect.
  PrintText("x");
  // 0x1e is 1 * 16 + 14, the colours set before the failing calls.
  EXPECT_EQ(ScreenAttr(4, 9), 0x1e);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_TRUE(vc.sink.tones.empty());
  EXPECT_EQ(vc.clock.Now(), 12h);
}

TEST_F(ConsoleTest, CornerPositionsAreAllowed) {
  MoveCursor(25, 80);
  MoveCursor(1, 1, true);
  EXPECT_EQ(ScreenChar(25, 80), ' ');
  EXPECT_TRUE(raised.empty());
}

TEST_F(ConsoleTest, ReadKeyNeverWaitsAndKeepsOrder) {
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(vc.clock.Now(), 12h) << "one empty look does not wait";
  vc.terminal.TypeNow("a").TypeNow(key::kPgUp).TypeNow(key::F(9)).TypeNow(key::kEsc);
  EXPECT_EQ(ReadKey(), "a");
  EXPECT_EQ(ReadKey(), Text("\0I", 2));
  EXPECT_EQ(ReadKey(), Text("\0C", 2));
  EXPECT_EQ(ReadKey(), "\x1b");
  EXPECT_EQ(ReadKey(), "");
}

TEST_F(ConsoleTest, WriteBackRestoresCellsButNotCursorOrColours) {
  SetColor(15, 1);
  MoveCursor(10, 10);
  PrintText("abc");
  ScreenCells saved;
  ReadScreenCells(saved);
  ClearScreen();
  SetColor(0, 7);
  MoveCursor(2, 2);
  // Cells come back with their own attributes, while the next text still prints at 2,2 in 0 on 7.
  WriteScreenCells(saved);
  EXPECT_EQ(ScreenChar(10, 11), 'b');
  EXPECT_EQ(ScreenAttr(10, 11), 0x1f);
  EXPECT_EQ(CursorRow(), 2);
  PrintText("y");
  EXPECT_EQ(ScreenAttr(2, 2), 0x70);
}

TEST_F(ConsoleTest, ToneLengthsInThirtySecondsOfATick) {
  for (const double ticks : {0.1, 0.5, 0.7, 1.5, 2.0, 5.0, 0.01}) Tone(440, ticks);
  ASSERT_EQ(vc.sink.tones.size(), 7u);
  // Ticks times 32, in whole units: 0.7 gives 22.4, so 22. For 0.01 the product is 0.32, yet the
  // tone gets 1 unit; a length of 0 would empty the queue instead.
  const std::int64_t lengths[] = {3, 16, 22, 48, 64, 160, 1};
  std::int64_t start = ToneUnitsAt(12h);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(vc.sink.tones[i], (ScheduledTone{440, start, lengths[i]})) << i;
    start += lengths[i];
  }
  EXPECT_EQ(vc.clock.Now(), 12h) << "queuing returns at once";
}

// The queue holds 32 tones. A tick is 32 units, so room for the 33rd comes 32 units after the
// first one's start, and it is still scheduled behind the 32nd.
TEST_F(ConsoleTest, FullQueueWaitsForTheOldestTone) {
  for (int i = 0; i < 32; ++i) Tone(500, 1);
  EXPECT_EQ(vc.clock.Now(), 12h);
  vc.terminal.TypeNow("k");
  Tone(600, 1);  // the 33rd waits until the first has played
  const std::int64_t first_end = vc.sink.tones[0].start_units + 32;
  EXPECT_EQ(ToneUnitsAt(vc.clock.Now()), first_end);
  EXPECT_EQ(vc.sink.tones.back().start_units, vc.sink.tones[31].start_units + 32);
  EXPECT_EQ(ReadKey(), "k") << "keys typed during the wait stay";
}

TEST_F(ConsoleTest, IdleQueueStartsNow) {
  Tone(500, 1);
  // The pause outlasts the one-tick tone, so the next tone starts at the present time, not at the
  // old one's end.
  Pause(1);
  Tone(700, 1);
  EXPECT_EQ(vc.sink.tones[1].start_units, ToneUnitsAt(vc.clock.Now()));
}

TEST_F(ConsoleTest, ZeroLengthToneEmptiesTheQueue) {
  for (int i = 0; i < 32; ++i) Tone(500, 5);
  // With 32 tones queued another would have to wait; a length of 0 drops them all.
  Tone(500, 0);
  EXPECT_EQ(vc.sink.stops, 1);
  Tone(800, 1);
  EXPECT_EQ(vc.clock.Now(), 12h) << "the queue is empty again";
  EXPECT_EQ(vc.sink.tones.back().start_units, ToneUnitsAt(12h));
}

TEST_F(ConsoleTest, CloseWaitsForQueuedTones) {
  Tone(500, 10);
  CloseConsole();
  EXPECT_GE(ToneUnitsAt(vc.clock.Now()), vc.sink.tones[0].start_units + 320);
  EXPECT_TRUE(vc.sink.closed);
  EXPECT_FALSE(vc.terminal.IsOpen());
}

TEST_F(ConsoleTest, PauseCountsTickChanges) {
  // Pause(2) is 36 ticks; from any moment within a tick it lasts 35 to 36.
  for (const Nanos offset : std::vector<Nanos>{Nanos(0), 1ms, 30ms, 54ms}) {
    // Starts at a chosen point inside a new tick. A tick is about 55 ms, so from 54 ms in, the
    // first tick change comes almost at once and the pause lasts little more than 35 ticks.
    vc.clock.AdvanceTo(TickStart(Ticks() + 1) + offset);
    const Nanos start = vc.clock.Now();
    const auto start_tick = Ticks();
    Pause(2);
    EXPECT_EQ(Ticks(), start_tick + 36);
    const Nanos waited = vc.clock.Now() - start;
    // The 1 ns of slack is for tick starts, which are whole nanoseconds although a tick's length
    // is not.
    EXPECT_GT(waited, TickStart(35) - TickStart(0) - 1ns);
    EXPECT_LE(waited, TickStart(36) - TickStart(0));
  }
  const auto before = Ticks();
  Pause(0);
  EXPECT_EQ(Ticks(), before);
}

TEST_F(ConsoleTest, PauseKeepsKeys) {
  vc.terminal.TypeAfter(100ms, "x");
  Pause(1);
  EXPECT_EQ(ReadKey(), "x");
}

TEST(ConsoleClock, ClockTextAndTicksAcrossMidnight) {
  VirtualConsole vc(23h + 59min + 59s);
  EXPECT_EQ(ClockText(), "23:59:59");
  const auto ticks = TickCount();
  vc.clock.AdvanceTo(24h + 5s);
  EXPECT_EQ(ClockText(), "00:00:05");
  EXPECT_GT(TickCount(), ticks) << "the tick count does not wrap at midnight";
  EXPECT_EQ(TickCount() - ticks, TicksAt(24h + 5s) - TicksAt(23h + 59min + 59s));
  EXPECT_LT(Seconds(), 5.01);
  // The console functions now follow this newer console, though vc still exists. The tolerance of
  // 0.055 s below is about one tick.
  VirtualConsole morning(9h + 5min + 30s + 500ms);
  EXPECT_EQ(ClockText(), "09:05:30");
  EXPECT_NEAR(Seconds(), 9 * 3600 + 5 * 60 + 30.5, 0.055);
}

TEST(ConsoleClock, TickRate) {
  EXPECT_EQ(TicksAt(std::chrono::seconds(100)), 1820);
  EXPECT_EQ(TicksAt(std::chrono::seconds(25)), 455) << "25 s is 455 ticks";
  for (const std::int64_t tick : {0, 1, 455, 1573040, 99999999}) {
    EXPECT_EQ(TicksAt(TickStart(tick)), tick);
    // A nanosecond before its start belongs to the tick before. For tick 0 that is -1, so times
    // must round down, not toward zero.
    EXPECT_EQ(TicksAt(TickStart(tick) - 1ns), tick - 1);
  }
}

TEST(Earlier, TheEarlierOfTwoDeadlinesEitherOfWhichMayBeNone) {
  struct Case {
    std::optional<Nanos> a, b, earlier;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {5ns, std::nullopt, 5ns},
      {std::nullopt, 3ns, 3ns},
      {5ns, 3ns, 3ns},
      {3ns, 5ns, 3ns},
  };
  for (const Case& c : cases) EXPECT_EQ(Earlier(c.a, c.b), c.earlier);
}

// A loop that only reads keys sleeps with no deadline; a loop that watches
// the clock text wakes at the next second, not before.
TEST_F(ConsoleTest, WaitsWakeOnlyForWhatIsWatched) {
  vc.terminal.TypeAfter(5s, "a");
  while (ReadKey().empty()) {
  }
  ASSERT_EQ(vc.terminal.WaitDeadlines().size(), 1u);
  EXPECT_FALSE(vc.terminal.WaitDeadlines()[0].has_value());

  // One sleep reaches the next change, at 13:00:01; with the sleep for the key above that makes
  // two waits.
  vc.clock.AdvanceTo(13h + 400ms);
  const Text start = ClockText();
  while (ClockText() == start) ReadKey();
  EXPECT_EQ(vc.clock.Now(), 13h + 1s);
  EXPECT_EQ(vc.terminal.WaitDeadlines().back(), 13h + 1s);
  EXPECT_EQ(vc.terminal.WaitCount(), 2);
}

struct QuietCase {
  const char* what;
  bool quiet;                   // the loop gives its quiet word before each read
  std::optional<Nanos> key_at;  // "k" typed then, which ends the loop
  // The deadline asked for at each sleep, even where a key ends the sleep sooner.
  std::vector<Nanos> deadlines;
  std::vector<std::string> texts;  // the changes counted, in order
  Nanos counted_at;                // when the last of them was counted
};

// A loop that counts three changes of the clock text, as the reveal does,
// from 13:00:00.4: with the quiet word it sleeps once, and the changes it
// slept through come out one a read, before any key typed after them.
TEST_F(ConsoleTest, QuietWaitsSleepThroughChangesAndHandThemOutInTurn) {
  const std::vector<std::string> all = {"13:00:01", "13:00:02", "13:00:03"};
  const QuietCase cases[] = {
      {"every change wakes", false, std::nullopt, {13h + 1s, 13h + 2s, 13h + 3s}, all, 13h + 3s},
      {"one sleep", true, std::nullopt, {13h + 3s}, all, 13h + 3s},
      {"a key after two changes", true, 13h + 2500ms, {13h + 3s}, {all[0], all[1]}, 13h + 2500ms},
      {"a key after one change", true, 13h + 1500ms, {13h + 3s}, {all[0]}, 13h + 1500ms},
      {"a key before any change", true, 13h + 700ms, {13h + 3s}, {}, 13h + 400ms},
  };
  for (const QuietCase& c : cases) {
    // With a key at 13:00:02.5 the one sleep is set to end at 13:00:03, the key cuts it short, and
    // the texts for :01 and :02 are both counted at 13:00:02.5.
    VirtualConsole fresh(13h + 400ms);
    if (c.key_at) fresh.terminal.TypeAt(*c.key_at, "k");
    std::vector<std::string> texts;
    Nanos counted_at = fresh.clock.Now();
    Text key;
    Text remembered = ClockText();
    for (int left = 3; left > 0 && key.empty(); --left) {
      while (key.empty() && ClockText() == remembered) {
        // The number is how many changes are still wanted, so the sleep may run to the last of
        // them: three from 13:00:00.4 reach 13:00:03.
        if (c.quiet) QuietForClockChanges(left);
        key = ReadKey();
      }
      // A key also ends the inner loop; without this check the unchanged text would be counted as
      // a change.
      if (!key.empty()) break;
      remembered = ClockText();
      texts.push_back(remembered);
      counted_at = fresh.clock.Now();
    }
    EXPECT_EQ(fresh.terminal.WaitDeadlines(),
              std::vector<std::optional<Nanos>>(c.deadlines.begin(), c.deadlines.end()))
        << c.what;
    EXPECT_EQ(texts, c.texts) << c.what;
    EXPECT_EQ(counted_at, c.counted_at) << c.what;
    EXPECT_EQ(key, c.key_at ? "k" : "") << c.what;
  }
}

// Single looks for a key return at once, even when the read before found
// nothing; only a run of them is a wait.
TEST_F(ConsoleTest, SingleLooksDoNotWait) {
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(ReadKey(), "");
  // A pause ends a run of empty looks, as do the print and the tone below, so counting starts
  // again after each.
  Pause(1);
  const Nanos after_pause = vc.clock.Now();
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(ReadKey(), "") << "two looks in a row";
  PrintText("x");
  EXPECT_EQ(ReadKey(), "");
  Tone(200, 2);
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(vc.clock.Now(), after_pause);
  EXPECT_EQ(vc.terminal.WaitCount(), 1) << "only the pause slept";
  vc.terminal.TypeAt(after_pause + 1s, "k");
  EXPECT_EQ(ReadKey(), "");
  // The run began with the look after the tone. This look sleeps until the key comes but still
  // returns empty.
  EXPECT_EQ(ReadKey(), "") << "the third look in a row waits";
  EXPECT_EQ(vc.clock.Now(), after_pause + 1s);
}

// Counts its steps and asks for a wake at a tick, or for none while wake is empty.
class CountingHook : public StepHook {
 public:
  void OnStep() override {
    TickCount();  // the hook's own look at the clock
    ++steps;
  }
  std::optional<std::int64_t> WakeTick() const override { return wake; }
  int steps = 0;
  std::optional<std::int64_t> wake;
};

TEST_F(ConsoleTest, StepHookRunsAtEveryReadKeyAndWakesWaits) {
  CountingHook hook;
  hook.wake = Ticks() + 455;
  SetStepHook(&hook);
  ReadKey();
  ReadKey();
  // The third look in a row is the wait; with no key due it lasts until the hook's tick, 455 ticks
  // or about 25 s on.
  ReadKey();
  EXPECT_EQ(hook.steps, 3);
  EXPECT_EQ(vc.terminal.WaitDeadlines().back(), TickStart(*hook.wake))
      << "the hook's look at the tick count does not make the wait wake every tick";
  EXPECT_EQ(Ticks(), *hook.wake);
}

TEST_F(ConsoleTest, PresentsOnlyWhenSomethingChanged) {
  ReadKey();
  const int presents = vc.terminal.PresentCount();
  vc.terminal.TypeNow("a");
  EXPECT_EQ(ReadKey(), "a");
  ReadKey();
  EXPECT_EQ(vc.terminal.PresentCount(), presents) << "nothing changed";
  MoveCursor(5, 5, false);
  PrintText("z");
  vc.terminal.TypeNow("b");
  EXPECT_EQ(ReadKey(), "b") << "a waiting key is read without presenting";
  EXPECT_EQ(vc.terminal.PresentCount(), presents);
  // This read finds no key, so it presents, and the cursor move and the print share one present.
  ReadKey();
  EXPECT_EQ(vc.terminal.PresentCount(), presents + 1);
  EXPECT_EQ(vc.terminal.Shown()[CellIndex(5, 5)].code, 'z');
  EXPECT_FALSE(vc.terminal.ShownCursorVisible());
}

}  // namespace
}  // namespace console
