// The line editor: its keys as a table, and what it draws.
#include "game/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/palette.hpp"
#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

// Checks the line editor first as a table of keys, then on the virtual terminal. The table tests
// feed keys one by one to EditKey and look at the LineEdit it leaves, without a virtual console.
// The later tests run EditLine itself and read back the cells, the cursor, the clicks and the
// returned text. The cursor position p counts from 1, so it stands at 13 after a field of twelve
// letters.
const Text kTwelve = "ABCDEFGHIJKL";
const Text kTyped12 = "abcdefghijkl";

// One key is one Text. The characters of `letters` become keys of their own, while keys of two
// bytes, such as the cursor keys, have to come through `more`, where they stay whole.
std::vector<Text> Keys(const Text& letters, std::vector<Text> more = {}) {
  std::vector<Text> keys;
  for (const char c : letters) keys.emplace_back(1, c);
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST(LineEditorKeys, Table) {
  using namespace key;
  const Text ctrl_left = Extended('s');
  const Text alt_f1 = Extended('h');
  // last_key is the key as EditKey leaves it, not as it was pressed: a capital for a letter, a
  // blank for Right past the end, Backspace for a Del that deletes. Two Rights after "ab" move p
  // from 3 to 5 and leave "AB  ". first_key becomes 1 when the text starts full and stays 1, so a
  // second key no longer clears the field.
  const struct {
    const char* what;
    Text initial;
    std::vector<Text> keys;
    Text text;
    int p;
    Text last_key;
    int first_key;
  } cases[] = {
      // Typing overwrites, upper-cased, and stops at the field's end.
      {"letters become capitals", "", Keys("abc"), "ABC", 4, "C", 0},
      {"a thirteenth letter is ignored", "", Keys(kTyped12 + "m"), kTwelve, 13, "M", 0},
      {"codes of 128 and more stay as typed", "", Keys("\x82\xe9"), "\x82\xe9", 3, "\xe9", 0},
      {"typing over a letter", "", Keys("abc", {kHome, "x"}), "XBC", 2, "X", 0},
      {"the space bar types a blank", "", Keys("a b"), "A B", 4, "B", 0},
      {"? ends and is not typed", "", Keys("a?"), "A", 2, "?", 0},
      // Cursor keys.
      {"Left and Backspace at the start do nothing", "", Keys("a", {kHome, kLeft, kBackspace}), "A",
       1, kBackspace, 0},
      {"Home and End", "", Keys("abc", {kHome, kRight, kEnd}), "ABC", 4, kEnd, 0},
      {"Right moves onto the end", "", Keys("ab", {kLeft, kRight}), "AB", 3, kRight, 0},
      {"Right past the end types a blank", "", Keys("ab", {kRight, kRight}), "AB  ", 5, " ", 0},
      {"Right after a full field does nothing", "", Keys(kTyped12, {kRight}), kTwelve, 13, " ", 0},
      // Deleting and inserting.
      {"Backspace deletes before the cursor", "", Keys("abc", {kLeft, kBackspace}), "AC", 2,
       kBackspace, 0},
      {"Del deletes under the cursor and leaves Backspace", "", Keys("abc", {kHome, kDel}), "BC", 1,
       kBackspace, 0},
      {"Del on the last letter", "", Keys("abc", {kLeft, kDel}), "AB", 3, kBackspace, 0},
      {"Del after the end does nothing", "", Keys("a", {kDel}), "A", 2, kDel, 0},
      {"Del on an empty text does nothing", "", {kDel}, "", 1, kDel, 0},
      {"Ins opens a blank at the cursor", "", Keys("ab", {kLeft, kIns}), "A B", 2, kIns, 0},
      {"Ins on a full field drops its last letter", "", Keys(kTyped12, {kHome, kIns}),
       " ABCDEFGHIJK", 1, kIns, 0},
      {"Ins after the end of a text does nothing", "", Keys("a", {kIns}), "A", 2, kIns, 0},
      {"Ins on an empty text makes one blank", "", {kIns}, " ", 1, kIns, 0},
      // The whole key text is upper-cased.
      {"Ctrl+Left (0 s) acts as Del", "", Keys("ab", {kHome, ctrl_left}), "B", 1, kBackspace, 0},
      {"Alt+F1 (0 h) becomes Up", "", Keys("a", {alt_f1}), "A", 2, kUp, 0},
      // Keys without an effect.
      {"Esc edits nothing", "", Keys("a", {kEsc}), "A", 2, kEsc, 0},
      {"Tab edits nothing", "", Keys("a", {kTab}), "A", 2, kTab, 0},
      {"F1 edits nothing", "", Keys("a", {F(1)}), "A", 2, F(1), 0},
      // The first key of a field that starts full.
      {"a character replaces a full initial text", kTwelve, Keys("x"), "X", 2, "X", 1},
      {"a cursor key keeps it", kTwelve, {kEnd}, kTwelve, 13, kEnd, 1},
      {"only the first key counts", kTwelve, Keys("", {kRight, "x"}), "AXCDEFGHIJKL", 3, "X", 1},
      {"an initial text of another length is edited", "ABC", Keys("x"), "XBC", 2, "X", 0},
  };
  for (const auto& c : cases) {
    // One LineEdit lives through all keys of a case, because p, the text and first_key carry over
    // from key to key.
    LineEdit edit{
        .text = c.initial, .length = 12, .initial = c.initial, .p = 1, .first_key = 0, .key = {}};
    for (const Text& k : c.keys) EditKey(edit, k);
    EXPECT_EQ(edit.text, c.text) << c.what;
    EXPECT_EQ(edit.p, c.p) << c.what;
    EXPECT_EQ(edit.key, c.last_key) << c.what;
    EXPECT_EQ(edit.first_key, c.first_key) << c.what;
  }
}

TEST(LineEditorKeys, EndingKeys) {
  using namespace key;
  for (const Text& k : {kEnter, kUp, kDown, F(9), Text("?")}) EXPECT_TRUE(IsEndingKey(k));
  // C and H are also the second bytes of F9 and Up. The whole key text has to be compared, or
  // typing these letters would end the input.
  for (const Text& k : {kEsc, kLeft, F(1), F(10), kPgDn, Text("C"), Text("H"), Text(" ")}) {
    EXPECT_FALSE(IsEndingKey(k)) << k;
  }
}

TEST(LineEditorKeys, TrimTrailingBlanks) {
  // A text of blanks alone must shrink to nothing and stop there, while leading and inner blanks
  // stay.
  const struct {
    Text text, trimmed;
  } cases[] = {
      {"AB  ", "AB"}, {" AB", " AB"}, {"   ", ""}, {"A B ", "A B"}, {"", ""}, {"ABC", "ABC"},
  };
  for (const auto& c : cases) {
    Text text = c.text;
    TrimTrailingBlanks(text);
    EXPECT_EQ(text, c.trimmed) << "'" << c.text << "'";
  }
}

// MonoDisplay is a global and the last case of the field table switches it on, so it is put back
// for the tests that follow.
class LineEditor : public GameTest {
 protected:
  ~LineEditor() override { screens::MonoDisplay = false; }
};

// The field at (18, 18); cells 17 and 31 frame it to show what is touched.
TEST_F(LineEditor, WhatTheFieldShows) {
  using namespace key;
  // The field is columns 18 to 29, inside a row of fifteen x's. Column 30 is not part of the fixed
  // frame: in the case with twelve typed letters it ends up blank. The result comes back padded
  // with blanks to twelve characters.
  const struct {
    const char* what;
    Text initial;
    std::vector<Text> keys;
    std::string field;  // columns 17..31 once the input ended
    Text result;
    bool mono = false;
  } cases[] = {
      {"capitals in the field", "", Keys("ab\r"), "xAB          xx", "AB          "},
      {"Backspace clears the old last letter", "", Keys("abc", {kBackspace, kEnter}),
       "xAB          xx", "AB          "},
      {"so does Del", "", Keys("abc", {kHome, kDel, kEnter}), "xBC          xx", "BC          "},
      {"Backspace at the start of a full field", "", Keys(kTyped12, {kHome, kBackspace, kEnter}),
       "x" + kTwelve + " x", kTwelve},
      {"blanks typed by Right", "", Keys("a", {kRight, kRight, "b", kEnter}), "xA  B        xx",
       "A  B        "},
      {"a full initial text is blanked at the first key", kTwelve, Keys("x\r"), "xX           xx",
       "X           "},
      {"F9 ends the input", "", Keys("a", {F(9)}), "xA           xx", "A           "},
      {"in monochrome", "", Keys("ab\r"), "xAB          xx", "AB          ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screens::MonoDisplay = c.mono;
    SetColor(15, 4);
    MoveCursor(18, 17, false);
    PrintText(RepeatChar(15, 'x'));
    vc.terminal.TypeNow("zz");  // typed before the call: thrown away
    // These keys come after a delay, so they are not among the waiting input that EditLine throws
    // away at its start.
    for (const Text& k : c.keys) vc.terminal.TypeAfter(10ms, k);
    MoveCursor(18, 18, false);
    // The old value shows that EditLine replaces the result and takes its starting text from the
    // third argument.
    Text result = "old";
    EditLine(result, 12, c.initial);
    EXPECT_EQ(result, c.result);
    ScreenCells cells;
    ReadScreenCells(cells);
    EXPECT_EQ(CellsText(cells, 18, 17, 15), c.field);
    const int field_attr = c.mono ? 0x0f : 0x70;
    for (int col = 18; col <= 29; ++col) EXPECT_EQ(cells[CellIndex(18, col)].attr, field_attr);
    // SetColor(15, 4) gave the x's the attribute 4 * 16 + 15 = 0x4f, which must survive on both
    // sides of the field.
    EXPECT_EQ(cells[CellIndex(18, 17)].attr, 0x4f);
    EXPECT_EQ(cells[CellIndex(18, 31)].attr, 0x4f);
    EXPECT_EQ(CursorRow(), 18);
    EXPECT_EQ(CursorCol(), 18);
  }
}

TEST_F(LineEditor, CursorClicksAndTheEnd) {
  bool visible = false;
  int cursor_col = 0;
  vc.terminal.TypeAfter(10ms, "a").TypeAfter(10ms, "b");
  // The cursor is read here, while the editor waits with "AB" on the screen, because EditLine
  // hides it at the end. Two letters typed from column 18 put it at column 20.
  vc.terminal.When(
      RowShowing(18, "AB"),
      [&] {
        visible = vc.terminal.ShownCursorVisible();
        cursor_col = vc.terminal.ShownCursorCol();
      },
      key::kEnter);
  MoveCursor(18, 18, false);
  Text result;
  EditLine(result, 12, "");
  EXPECT_TRUE(visible) << "shown while the editor waits";
  EXPECT_EQ(cursor_col, 20);
  // Enter clicks too: a, b and Enter make three.
  EXPECT_EQ(TonesOf(vc.sink, 100), 3) << "a click for each key";
  // The start time is taken from the tone itself, so this tests just the other two values, 100 and
  // 3.
  EXPECT_EQ(vc.sink.tones.back(), (ScheduledTone{100, vc.sink.tones.back().start_units, 3}));
  console::ReadKey();
  EXPECT_FALSE(vc.terminal.ShownCursorVisible()) << "hidden after the input";
  EXPECT_EQ(vc.terminal.ShownCursorCol(), 18);
}

}  // namespace
}  // namespace game
