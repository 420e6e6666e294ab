#include "game/answer_clock.hpp"

#include "console/console.hpp"
#include "game/game_state.hpp"
#include "game/tone_figures.hpp"

namespace game {
namespace {

struct AnswerClockState {
  bool armed = false;
  // Read at the first step after the start, so that starting the clock does
  // not count as the program watching the ticks.
  std::optional<std::int64_t> expiry_tick;
};
AnswerClockState answer_clock;

// The program's one step hook: the answer clock runs between two steps.
class AnswerClockHook final : public console::StepHook {
 public:
  void OnStep() override { AnswerClockStep(); }
  std::optional<std::int64_t> WakeTick() const override { return AnswerClockExpiry(); }
};
AnswerClockHook hook;

}  // namespace

void StartAnswerClock() {
  // Installed at each start, so that it holds on every console opened since.
  console::SetStepHook(&hook);
  answer_clock = {.armed = true, .expiry_tick = std::nullopt};
}

void StopAnswerClock() {
  answer_clock = {};
}

bool AnswerClockArmed() {
  return answer_clock.armed;
}

void SignalTimeUp() {
  Game.TimeUp = true;
  for (int i = 0; i < 3; ++i) PlayFigure(kTimeUpFigure, 0.5);
}

bool AnswerClockStep() {
  if (!AnswerClockArmed()) return false;
  const std::int64_t now = console::TickCount();
  if (!answer_clock.expiry_tick) {
    answer_clock.expiry_tick = now + kAnswerTicks;
    return false;
  }
  if (now < *answer_clock.expiry_tick) return false;
  *answer_clock.expiry_tick += kAnswerTicks;
  SignalTimeUp();
  return true;
}

std::optional<std::int64_t> AnswerClockExpiry() {
  return AnswerClockArmed() ? answer_clock.expiry_tick : std::nullopt;
}

}  // namespace game
