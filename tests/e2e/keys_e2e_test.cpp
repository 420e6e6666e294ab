// Keys as a terminal sends them, bytes and all: Alt as Esc and the key in
// one go (Alt+1 at the menu, Alt+Esc as Esc Esc), Ctrl+2 as NUL and Ctrl+J
// as LF. Each is one key with the PC's code: refused with one beep where the
// game has no use for it, a click in the answer field, never Esc or Enter.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/console/sdl/wave_analysis.hpp"
#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

// Esc Esc, NUL and LF, sent as they are.
const std::vector<std::string> kAltEsc = {"-H", "1b", "1b"};
const std::vector<std::string> kNul = {"-H", "00"};
const std::vector<std::string> kLineFeed = {"-H", "0a"};

// A key typed somewhere and what shows after it: `sends` are send-keys
// commands, names or raw bytes (-H).
struct Step {
  std::vector<std::vector<std::string>> sends;
  std::string shows;
};

// A key refused where it is typed: the steps from the menu back to it, one
// of them with the key and the key after it, which shows it was one key.
struct RefusedKey {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const RefusedKey& c, std::ostream* out) {
  *out << c.name;
}

const RefusedKey kRefusedKeys[] = {
    // One key, not Esc and then 1: the 2 still reaches the menu.
    {"AltOneAtTheMenu",
     {{{{"M-1", "2"}}, " INSTRUKTIES LETTERVLOED"}, {{{"Escape"}}, kMenuPrompt}}},
    {"CtrlTwoAtTheMenu",
     {{{kNul, {"2"}}, "DEELNEMERS : 1, 2, 3 of 4"}, {{{"Escape"}}, kMenuPrompt}}},
    // The instructions stay, so PgDn turns their page; two Escs would have
    // gone back to the menu, which refuses PgDn.
    {"AltEscInTheInstructions",
     {{{{"2"}}, "DEELNEMERS : 1, 2, 3 of 4"},
      {{kAltEsc, {"PageDown"}}, "U moet zo snel mogelijk het woord raden."},
      {{{"Escape"}}, kMenuPrompt}}},
};

class RefusedWithOneBeep : public testing::TestWithParam<RefusedKey> {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
#ifndef LETTERVLOED_HAVE_SDL2
    GTEST_SKIP() << "built without SDL2: no beep to hear";
#endif
  }
};

// The beeps are the stretches of sound SDL's disk driver writes to a file.
TEST_P(RefusedWithOneBeep, AndIsOneKey) {
  const std::string sound = testing::TempDir() + "lettervloed-e2e-" + GetParam().name + ".raw";
  std::remove(sound.c_str());
  {
    TmuxSession tmux({.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}});
    ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
    for (const Step& step : GetParam().steps) {
      for (const auto& keys : step.sends) tmux.SendKeys(keys);
      ASSERT_TRUE(tmux.WaitForText(step.shows)) << tmux.Dump();
    }
    EXPECT_TRUE(QuitFromMenu(tmux));
  }
  const std::vector<float> samples = console::ReadSamples(sound);
  ASSERT_FALSE(samples.empty()) << "SDL's disk driver wrote nothing to " << sound;
  EXPECT_EQ(console::SoundRuns(samples).size(), 1u) << "beeps heard";
  std::remove(sound.c_str());
}

INSTANTIATE_TEST_SUITE_P(Keys, RefusedWithOneBeep, testing::ValuesIn(kRefusedKeys),
                         [](const testing::TestParamInfo<RefusedKey>& key) {
                           return std::string(key.param.name);
                         });

class Keys : public InTmux<> {};

// Alt+Esc at the player count keeps the question: the 2 after it starts a
// game for two (two Escs would have left for the menu, where 2 opens the
// instructions).
TEST_F(Keys, AltEscKeepsThePlayerCountQuestion) {
  TmuxSession tmux({});
  ASSERT_TRUE(Shows(tmux, kMenuPrompt));
  tmux.SendKeys({"1"});
  ASSERT_TRUE(Shows(tmux, "Kies het aantal spelers"));
  tmux.SendKeys(kAltEsc);
  tmux.SendKeys({"2"});
  ASSERT_TRUE(Shows(tmux, kReadyPrompt));
  EXPECT_TRUE(tmux.WaitForText("Speler 2", 0ms)) << tmux.Dump();
}

// Ctrl+J (LF) in the answer field is a key without a use there: the answer
// goes on (Enter would have sent "AB" and left an empty field for the C).
TEST_F(Keys, CtrlJInTheAnswerOnlyClicks) {
  TmuxSession tmux({});
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(Shows(tmux, "Toets uw antwoord in"));
  tmux.SendKeys({"AB"});
  tmux.SendKeys(kLineFeed);
  tmux.SendKeys({"C"});
  EXPECT_TRUE(tmux.WaitFor([&](const auto&) { return tmux.Image().Text(18, 18, 20) == "ABC"; }))
      << tmux.Dump();
}

}  // namespace
}  // namespace e2e
