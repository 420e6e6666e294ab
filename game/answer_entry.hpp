// EnterAnswer: the answer box, the prompt and the timed input of the word.
#pragma once

namespace game {

// The row of the answer box's field, where the answer is typed.
inline constexpr int kAnswerRow = 18;

// Leaves twelve capitals in Answer, or the empty text when the time ran out.
void EnterAnswer();

}  // namespace game
