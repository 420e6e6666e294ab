// Reading the keyboard in the game, and the program's one step hook.
//
// The console sleeps in an empty ReadKey that follows another empty one, as
// a polling loop's wait should. A single look at the keyboard (for Esc, or to
// throw typed keys away) is no such wait: it must return at once even when
// the read before it found nothing. The step hook makes that so, and it runs
// the answer clock between the program's steps.
#pragma once

#include "cp437.hpp"

namespace game {

// One ReadKey that never sleeps.
console::Text LookAtKeys();

// Throws away the keys typed so far, without sleeping.
void DiscardPendingKeys();

// Installs the game's step hook (again, if a console was opened since).
void InstallStepHook();

}  // namespace game
