// A machine without a sound device: the game plays a turn with the same
// timing as with --silent, and nothing from the audio library reaches the
// screen.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

struct SoundCase {
  const char* name;
  Launch launch;
};
void PrintTo(const SoundCase& c, std::ostream* out) {
  *out << c.name;
}

class WithoutSoundDevice : public InTmux<testing::TestWithParam<SoundCase>> {};

TEST_P(WithoutSoundDevice, PlaysATurnWithTheSameTiming) {
  TmuxSession session(GetParam().launch);
  ASSERT_TRUE(OpenGame(session));
  LeadIn lead_in;
  ASSERT_TRUE(ShowLettersTimed(session, lead_in));
  // The first mark follows the third change of the clock's second.
  ASSERT_TRUE(AwaitFirstMark(session, lead_in));
  EXPECT_TRUE(MarkCameWithThirdSecondChange(lead_in));

  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitForText("Toets uw antwoord in")) << session.Dump();
  session.SendKeys({"ABCDEFGHIJKL", "Enter"});
  ASSERT_TRUE(session.WaitForText("FOUT : U verdient 0 punten", 20s)) << session.Dump();

  // Only the game's own screen: the rows between its boxes and row 25 stay blank.
  const auto rows = session.Rows();
  for (const int row : {4, 5, 6, 16, 20, 24, 25}) {
    EXPECT_TRUE(rows.size() < static_cast<std::size_t>(row) || rows[row - 1].empty())
        << "row " << row << ": " << rows[row - 1];
  }
  ASSERT_TRUE(AbandonGame(session));
  EXPECT_TRUE(QuitFromMenu(session));
}

INSTANTIATE_TEST_SUITE_P(
    Sound, WithoutSoundDevice,
    testing::Values(SoundCase{"Silent", {.args = {"--silent"}}},
                    SoundCase{"AlsaWithoutCard", {.environment = {"SDL_AUDIODRIVER=alsa"}}},
                    SoundCase{"NoSuchDriver", {.environment = {"SDL_AUDIODRIVER=nonesuch"}}},
                    SoundCase{"Default", {}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace e2e
