// The three pages of rules, with PgDn, PgUp and Esc.
#pragma once

namespace instructions {

// Returns when Esc is pressed.
void ShowInstructions();

}  // namespace instructions
