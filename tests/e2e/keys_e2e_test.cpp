// Keys with Alt as a terminal sends them (Esc and the key in one go): at the
// main menu Alt+1 is one key, refused with one beep, and starts no game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/console/sdl/wave_analysis.hpp"
#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

TEST(Keys, AltOneAtTheMenuIsRefusedWithOneBeep) {
  if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
#ifndef LETTERVLOED_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2: no beep to hear";
#endif
  const std::string sound = testing::TempDir() + "lettervloed-e2e-alt-one.raw";
  std::remove(sound.c_str());
  {
    TmuxSession tmux({.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}});
    ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
    tmux.SendKeys({"M-1", "2"});
    // The 2 still reaches the menu: Alt+1 started nothing.
    ASSERT_TRUE(tmux.WaitForText(" INSTRUKTIES LETTERVLOED")) << tmux.Dump();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
    tmux.SendKeys({"9"});
    const auto ending = tmux.WaitForEnd();
    ASSERT_TRUE(ending) << tmux.Dump();
    EXPECT_EQ(ending->exit_status, 0);
  }
  const std::vector<float> samples = console::ReadSamples(sound);
  ASSERT_FALSE(samples.empty()) << "SDL's disk driver wrote nothing to " << sound;
  EXPECT_EQ(console::SoundRuns(samples).size(), 1u) << "beeps heard";
  std::remove(sound.c_str());
}

}  // namespace
}  // namespace e2e
