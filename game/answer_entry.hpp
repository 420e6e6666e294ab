// EnterAnswer: the answer box, the prompt and the timed input of the word.
#pragma once

namespace game {

// Leaves twelve capitals in Answer, or the empty text when the time ran out.
void EnterAnswer();

}  // namespace game
