#include "key_looks.hpp"

#include "answer_clock.hpp"
#include "console.hpp"

namespace game {
namespace {

class GameSteps final : public console::StepHook {
 public:
  void OnStep() override { signalled_ = AnswerClockStep(); }

  std::optional<std::int64_t> WakeTick() const override {
    // Tick 0 is long past, so the wait ends at once: a look must not sleep,
    // and after a time-up the program must see TimeUp before it sleeps.
    if (looking_ || signalled_) return 0;
    return AnswerClockExpiry();
  }

  // Marks the reads of its lifetime as looks, however it is left.
  class Look {
   public:
    explicit Look(GameSteps& steps) : steps_(steps) { steps_.looking_ = true; }
    ~Look() { steps_.looking_ = false; }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

   private:
    GameSteps& steps_;
  };

 private:
  bool looking_ = false;
  bool signalled_ = false;
};
GameSteps steps;

}  // namespace

void InstallStepHook() {
  console::SetStepHook(&steps);
}

console::Text LookAtKeys() {
  InstallStepHook();
  const GameSteps::Look look(steps);
  return console::ReadKey();
}

void DiscardPendingKeys() {
  while (!LookAtKeys().empty()) {
  }
}

}  // namespace game
