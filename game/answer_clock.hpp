// AnswerClock, the time limit of an answer: it expires every 455 clock
// ticks while it is armed, and each expiry runs SignalTimeUp between two
// steps of the program (at the start of a ReadKey).
#pragma once

#include <cstdint>
#include <optional>

namespace game {

// 25 seconds of 18.2065 ticks, to the nearest tick.
inline constexpr int kAnswerTicks = 455;

void StartAnswerClock();
void StopAnswerClock();
// From StartAnswerClock to StopAnswerClock: the clock counts and expires
// only then.
bool AnswerClockArmed();

// Sets TimeUp and plays the time-up figure three times.
void SignalTimeUp();

// The clock's part of a step: true when it expired and SignalTimeUp ran.
bool AnswerClockStep();
// The tick of the next expiry while armed.
std::optional<std::int64_t> AnswerClockExpiry();

// Arms the clock for as long as it lives, so that leaving a scope in any way,
// an abandoned game too, stops it.
class ArmedAnswerClock {
 public:
  ArmedAnswerClock() { StartAnswerClock(); }
  ~ArmedAnswerClock() { StopAnswerClock(); }
  ArmedAnswerClock(const ArmedAnswerClock&) = delete;
  ArmedAnswerClock& operator=(const ArmedAnswerClock&) = delete;
};

}  // namespace game
