// Leaving a game: J in the abort dialog unwinds every game operation up to
// the head of the main loop.
#pragma once

namespace game {

// Thrown by AbandonGame; not a std::exception, so no general handler takes it.
struct GameAbandoned {};

[[noreturn]] void AbandonGame();

}  // namespace game
