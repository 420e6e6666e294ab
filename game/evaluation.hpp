// EvaluateAnswer: the solution, the rest of the path, the verdict and the
// points of a turn.
#pragma once

#include "console/cp437.hpp"

namespace game {

// 12 less one per letter marked at the space bar for a right answer, else 0.
int TurnPoints(int turn_result, bool correct);

// "U verdient" and the points, with "punt" or "punten", as 36 columns.
console::Text PointsText(int points);

void EvaluateAnswer();

}  // namespace game
