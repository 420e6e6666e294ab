// EditLine, the one-line input field of the answer entry.
#pragma once

#include "console/cp437.hpp"

namespace game {

// What one EditLine call works on.
struct LineEdit {
  console::Text text;     // the text being edited
  int length = 12;        // L, the field's length in cells
  console::Text initial;  // the text the call started with
  int p = 1;              // cursor index 1..L + 1
  int first_key = 0;      // 0 no key yet, 1 blank the field once, 2 editing
  console::Text key;      // the last key, upper-cased
};

// Enter, Up, Down, F9 and "?" end the input.
bool IsEndingKey(const console::Text& key);

// Takes one key as read: upper-cases all of it, applies the first-key rule
// and the key's effect. Del leaves Backspace as the key when it deleted, Right
// past the end types a blank.
void EditKey(LineEdit& edit, const console::Text& key);

// Edits `text` in a field of `field_length` cells that starts at the cursor,
// from `initial_text`, until an ending key (or TimeUp, taken as Enter). The
// result is filled up with blanks to the field's length.
void EditLine(console::Text& text, int field_length, const console::Text& initial_text);

// Removes the blanks at the end of `text`.
void TrimTrailingBlanks(console::Text& text);

}  // namespace game
