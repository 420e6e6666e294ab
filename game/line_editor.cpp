/*
 * Runs a one-line input field. EditLine draws the text, waits for a key and passes it to EditKey,
 * which changes the LineEdit; the key left there tells the next pass what to redraw or whether to
 * end. The answer clock reaches the field through Game.TimeUp.
 */
#include "game/line_editor.hpp"

#include "console/console.hpp"
#include "game/abort_dialog.hpp"
#include "game/game_screen.hpp"
#include "game/game_state.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;

bool IsCharacterKey(const Text& key) {
  // The cast keeps characters above 127 from counting as negative.
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
}

void ApplyFirstKeyRule(LineEdit& e) {
  // Holds only when the initial text fills the field. A character typed first then replaces it
  // all, while another key keeps it for editing. An empty initial text never gets here.
  if (e.first_key != 0 || TextLength(e.initial) != e.length) return;
  if (IsCharacterKey(e.key)) {
    e.text.clear();
    e.p = 1;
  }
  e.first_key = 1;
}

// The keys' effects, tried in this order; a row may change the key for the
// rows after it.
void ApplyKey(LineEdit& e) {
  // Stays valid below: a row that changes the text leaves no key that a later row using n would
  // match.
  const int n = TextLength(e.text);
  if (e.key == key::kLeft && e.p > 1) --e.p;
  if (e.key == key::kBackspace && !e.text.empty() && e.p > 1) {
    // p counts from 1, so the character left of the cursor is at p - 2: with p = 3 the second one
    // goes.
    e.text.erase(e.p - 2, 1);
    --e.p;
  }
  if (e.key == key::kRight) {
    if (e.p <= n) {
      ++e.p;
    } else {
      // The character rule below then appends the blank, if the field has room.
      e.key = key::kSpace;
    }
  }
  if (e.key == key::kHome) e.p = 1;
  if (e.key == key::kEnd) e.p = n + 1;
  if (e.key == key::kDel && e.p <= n) {
    e.text.erase(e.p - 1, 1);
    e.key = key::kBackspace;  // so the next pass blanks the copy of the old last character
  }
  if (e.key == key::kIns && (e.p == 1 || e.p <= n)) {
    e.text.insert(e.p - 1, 1, ' ');
    // In a full field the last character falls off.
    if (TextLength(e.text) > e.length) e.text.resize(e.length);
  }
  // At p = L + 1 the field is full and the key has no effect.
  if (IsCharacterKey(e.key) && e.key != "?" && e.p <= e.length) {
    if (e.p <= TextLength(e.text)) {
      e.text[e.p - 1] = e.key[0];
    } else {
      e.text += e.key;
    }
    ++e.p;
  }
}

// Waits for a key; once TimeUp is set, the key is Enter.
Text AwaitEditKey() {
  Text key;
  while (key.empty()) {
    key = ReadKey();
    // Tested after the read, since the clock may expire during it; a key typed at that moment is
    // dropped for Enter.
    if (Game.TimeUp) key = key::kEnter;
  }
  return key;
}

}  // namespace

bool IsEndingKey(const Text& key) {
  return key == key::kEnter || key == key::kUp || key == key::kDown || key == key::F(9) ||
         key == "?";
}

void EditKey(LineEdit& edit, const Text& key) {
  edit.key = UpperCase(key);
  ApplyFirstKeyRule(edit);
  ApplyKey(edit);
}

void EditLine(Text& text, int field_length, const Text& initial_text) {
  if (screens::MonoDisplay) {
    SetColor(15, 0);
  } else {
    SetColor(0, 7);
  }
  // Taken before printing, which moves the cursor.
  const int row = CursorRow();
  const int col = CursorCol();
  LineEdit edit{.text = initial_text,
                .length = field_length,
                .initial = initial_text,
                .p = 1,
                .first_key = 0,
                .key = {}};
  console::DiscardWaitingKeys();
  screens::PrintAt(row, col, Blanks(field_length));
  // The key is empty at first, so the field is drawn once before any wait.
  while (!IsEndingKey(edit.key)) {
    if (edit.key == key::kEsc) ConfirmAbort();
    // After a deletion this removes the copy of the old last character.
    if (edit.key == key::kBackspace) screens::PrintAt(row, col + TextLength(edit.text), " ");
    if (TextLength(edit.text) > field_length || edit.first_key == 1) {
      screens::PrintAt(row, col, Blanks(field_length));
    }
    screens::PrintAt(row, col, edit.text);
    MoveCursor(row, col + edit.p - 1, true);
    // Blanking is done; 2 keeps later passes from repeating it.
    if (edit.first_key == 1) edit.first_key = 2;
    const Text key = AwaitEditKey();
    Tone(100, 0.1);
    EditKey(edit, key);
  }
  // The caller's text changes only here, after the ending key.
  text = edit.text;
  if (TextLength(text) < field_length) text += Blanks(field_length - TextLength(text));
  MoveCursor(row, col, false);
}

void TrimTrailingBlanks(Text& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace game
