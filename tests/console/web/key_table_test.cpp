// One table of keys for both versions: what a terminal sends for each key
// (through the key decoder) and the browser's key event for it (through the
// page's mapping) give the same key text, the PC's. Where a terminal sends
// the same bytes for another key too, the row says what it gives instead.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/web/key_event.hpp"
#include "tests/console/decoded_keys.hpp"

namespace console {
namespace {

// Short for key::Extended: code 0 and a scan code.
constexpr auto& Ext = key::Extended;

enum Held : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };
KeyEvent Page(std::string_view key, std::string_view code, unsigned held = 0) {
  return {key, code, (held & kShift) != 0, (held & kCtrl) != 0, (held & kAlt) != 0};
}

// The terminal's bytes are those of another key too: it gives `gives`.
struct CannotTell {
  Text gives;
  const char* why;
};

struct Row {
  const char* what;
  KeyEvent page;
  std::string bytes;        // what a terminal sends (xterm, tmux)
  std::optional<Text> key;  // the PC's key text; none for a key the game never sees
  std::optional<CannotTell> cannot_tell{};
};

const std::vector<Row>& Table() {
  static const std::vector<Row> rows = {
      // Characters, and the keys that are their own control character.
      {"a", Page("a", "KeyA"), "a", "a"},
      {"Shift+A", Page("A", "KeyA", kShift), "A", "A"},
      {"7", Page("7", "Digit7"), "7", "7"},
      {"Shift+/", Page("?", "Slash", kShift), "?", "?"},
      {"the space bar", Page(" ", "Space"), " ", " "},
      {"a letter of the layout (é)", Page("\xc3\xa9", "Digit2"), "\xc3\xa9", "\x82"},
      {"Enter", Page("Enter", "Enter"), "\r", "\r"},
      {"Shift+Enter", Page("Enter", "Enter", kShift), "\r", "\r"},
      {"Esc", Page("Escape", "Escape"), "\x1b", "\x1b"},
      {"Backspace", Page("Backspace", "Backspace"), "\x7f", "\b"},
      {"Tab", Page("Tab", "Tab"), "\t", "\t"},
      {"Shift+Tab", Page("Tab", "Tab", kShift), "\x1b[Z", Ext(15)},
      // Cursor, editing and function keys.
      {"Up", Page("ArrowUp", "ArrowUp"), "\x1b[A", Ext(72)},
      {"Down", Page("ArrowDown", "ArrowDown"), "\x1b[B", Ext(80)},
      {"Left", Page("ArrowLeft", "ArrowLeft"), "\x1b[D", Ext(75)},
      {"Right", Page("ArrowRight", "ArrowRight"), "\x1b[C", Ext(77)},
      {"Home", Page("Home", "Home"), "\x1b[H", Ext(71)},
      {"End", Page("End", "End"), "\x1b[F", Ext(79)},
      {"PgUp", Page("PageUp", "PageUp"), "\x1b[5~", Ext(73)},
      {"PgDn", Page("PageDown", "PageDown"), "\x1b[6~", Ext(81)},
      {"Ins", Page("Insert", "Insert"), "\x1b[2~", Ext(82)},
      {"Del", Page("Delete", "Delete"), "\x1b[3~", Ext(83)},
      {"F1", Page("F1", "F1"), "\x1bOP", Ext(59)},
      {"F5", Page("F5", "F5"), "\x1b[15~", Ext(63)},
      {"F9", Page("F9", "F9"), "\x1b[20~", Ext(67)},
      {"F10", Page("F10", "F10"), "\x1b[21~", Ext(68)},
      {"F11", Page("F11", "F11"), "\x1b[23~", Ext(133)},
      {"F12", Page("F12", "F12"), "\x1b[24~", Ext(134)},
      // ... with Shift: the grey keys give their plain code.
      {"Shift+Left", Page("ArrowLeft", "ArrowLeft", kShift), "\x1b[1;2D", Ext(75)},
      {"Shift+Del", Page("Delete", "Delete", kShift), "\x1b[3;2~", Ext(83)},
      {"Shift+F1", Page("F1", "F1", kShift), "\x1b[1;2P", Ext(84)},
      {"Shift+F12", Page("F12", "F12", kShift), "\x1b[24;2~", Ext(136)},
      // ... with Ctrl.
      {"Ctrl+Left", Page("ArrowLeft", "ArrowLeft", kCtrl), "\x1b[1;5D", Ext(115)},
      {"Ctrl+Right", Page("ArrowRight", "ArrowRight", kCtrl), "\x1b[1;5C", Ext(116)},
      {"Ctrl+End", Page("End", "End", kCtrl), "\x1b[1;5F", Ext(117)},
      {"Ctrl+PgDn", Page("PageDown", "PageDown", kCtrl), "\x1b[6;5~", Ext(118)},
      {"Ctrl+Home", Page("Home", "Home", kCtrl), "\x1b[1;5H", Ext(119)},
      {"Ctrl+PgUp", Page("PageUp", "PageUp", kCtrl), "\x1b[5;5~", Ext(132)},
      {"Ctrl+Up", Page("ArrowUp", "ArrowUp", kCtrl), "\x1b[1;5A", Ext(141)},
      {"Ctrl+Del", Page("Delete", "Delete", kCtrl), "\x1b[3;5~", Ext(147)},
      {"Ctrl+F1", Page("F1", "F1", kCtrl), "\x1b[1;5P", Ext(94)},
      {"Ctrl+F11", Page("F11", "F11", kCtrl), "\x1b[23;5~", Ext(137)},
      // ... with Alt, which counts before Ctrl and Shift.
      {"Alt+Left", Page("ArrowLeft", "ArrowLeft", kAlt), "\x1b[1;3D", Ext(155)},
      {"Alt+Home", Page("Home", "Home", kAlt), "\x1b[1;3H", Ext(151)},
      {"Alt+Up", Page("ArrowUp", "ArrowUp", kAlt), "\x1b[1;3A", Ext(152)},
      {"Alt+PgDn", Page("PageDown", "PageDown", kAlt), "\x1b[6;3~", Ext(161)},
      {"Alt+F1", Page("F1", "F1", kAlt), "\x1b[1;3P", Ext(104)},
      {"Alt+F4", Page("F4", "F4", kAlt), "\x1b[1;3S", Ext(107)},
      {"Alt+F12", Page("F12", "F12", kAlt), "\x1b[24;3~", Ext(140)},
      {"Ctrl+Alt+Left", Page("ArrowLeft", "ArrowLeft", kCtrl | kAlt), "\x1b[1;7D", Ext(155)},
      {"Shift+Alt+F1", Page("F1", "F1", kShift | kAlt), "\x1b[1;4P", Ext(104)},
      {"Ctrl+Shift+Tab", Page("Tab", "Tab", kCtrl | kShift), "\x1b[1;6Z", Ext(148)},
      // Ctrl with a character key: its control character.
      {"Ctrl+A", Page("a", "KeyA", kCtrl), "\x01", "\x01"},
      {"Ctrl+Shift+W", Page("W", "KeyW", kCtrl | kShift), "\x17", "\x17"},
      {"Ctrl+J", Page("j", "KeyJ", kCtrl), "\n", "\n"},
      {"Ctrl+Enter", Page("Enter", "Enter", kCtrl), "\n", "\n"},
      {"Ctrl+H", Page("h", "KeyH", kCtrl), "\b", "\b"},
      {"Ctrl+M", Page("m", "KeyM", kCtrl), "\r", "\r"},
      {"Ctrl+[", Page("[", "BracketLeft", kCtrl), "\x1b", "\x1b"},
      {"Ctrl+\\", Page("\\", "Backslash", kCtrl), "\x1c", "\x1c"},
      {"Ctrl+]", Page("]", "BracketRight", kCtrl), "\x1d", "\x1d"},
      {"Ctrl+6", Page("6", "Digit6", kCtrl), "\x1e", "\x1e"},
      {"Ctrl+-", Page("-", "Minus", kCtrl), "\x1f", "\x1f"},
      {"Ctrl+2", Page("2", "Digit2", kCtrl), std::string(1, '\0'), Ext(3)},
      {"Ctrl+@", Page("@", "Digit2", kCtrl | kShift), std::string(1, '\0'), Ext(3)},
      {"Ctrl+Esc", Page("Escape", "Escape", kCtrl), "\x1b", "\x1b"},
      {"Ctrl+Space", Page(" ", "Space", kCtrl), std::string(1, '\0'), " ",
       CannotTell{Ext(3), "NUL is Ctrl+2's too"}},
      {"Ctrl+Backspace", Page("Backspace", "Backspace", kCtrl), "\x08", "\x7f",
       CannotTell{"\b", "^H is Backspace's too"}},
      {"Ctrl+Tab", Page("Tab", "Tab", kCtrl), "\t", Ext(148), CannotTell{"\t", "Tab's byte"}},
      {"Ctrl+1", Page("1", "Digit1", kCtrl), "1", std::nullopt, CannotTell{"1", "1's byte"}},
      // Alt with a character key: Esc and the key, in one go.
      {"Alt+Q", Page("q", "KeyQ", kAlt), "\x1bq", Ext(16)},
      {"Alt+Shift+Q", Page("Q", "KeyQ", kAlt | kShift), "\x1bQ", Ext(16)},
      {"Alt+1", Page("1", "Digit1", kAlt),
       "\x1b"
       "1",
       Ext(120)},
      {"Alt+Shift+1", Page("!", "Digit1", kAlt | kShift), "\x1b!", Ext(120)},
      {"Alt+=", Page("=", "Equal", kAlt), "\x1b=", Ext(131)},
      {"Alt+[", Page("[", "BracketLeft", kAlt), "\x1b[", Ext(26)},
      {"Alt+Space", Page(" ", "Space", kAlt), "\x1b ", " "},
      {"Alt+Enter", Page("Enter", "Enter", kAlt), "\x1b\r", Ext(28)},
      {"Alt+Backspace", Page("Backspace", "Backspace", kAlt), "\x1b\x7f", Ext(14)},
      {"Alt+Tab", Page("Tab", "Tab", kAlt), "\x1b\t", Ext(165)},
      {"Alt+Esc", Page("Escape", "Escape", kAlt), "\x1b\x1b", Ext(1)},
      // Ctrl+Alt: Alt with a letter, nothing with other character keys.
      {"Ctrl+Alt+A", Page("a", "KeyA", kCtrl | kAlt), "\x1b\x01", Ext(30)},
      {"Ctrl+Alt+J", Page("j", "KeyJ", kCtrl | kAlt), "\x1b\n", Ext(36)},
      {"Ctrl+Alt+Z", Page("z", "KeyZ", kCtrl | kAlt), "\x1b\x1a", Ext(44)},
      {"Ctrl+Alt+Esc", Page("Escape", "Escape", kCtrl | kAlt), "\x1b\x1b", Ext(1)},
      {"Ctrl+Alt+2", Page("2", "Digit2", kCtrl | kAlt), std::string("\x1b\0", 2), std::nullopt},
      {"Ctrl+Alt+Space", Page(" ", "Space", kCtrl | kAlt), std::string("\x1b\0", 2), std::nullopt},
      {"Ctrl+Alt+Enter", Page("Enter", "Enter", kCtrl | kAlt), "\x1b\n", Ext(28),
       CannotTell{Ext(36), "Ctrl+Alt+J's bytes"}},
      {"Ctrl+Alt+H", Page("h", "KeyH", kCtrl | kAlt), "\x1b\b", Ext(35),
       CannotTell{Ext(14), "Alt+Backspace's bytes"}},
      {"Ctrl+Alt+I", Page("i", "KeyI", kCtrl | kAlt), "\x1b\t", Ext(23),
       CannotTell{Ext(165), "Alt+Tab's bytes"}},
      {"Ctrl+Alt+M", Page("m", "KeyM", kCtrl | kAlt), "\x1b\r", Ext(50),
       CannotTell{Ext(28), "Alt+Enter's bytes"}},
      {"Ctrl+Alt+[", Page("[", "BracketLeft", kCtrl | kAlt), "\x1b\x1b", std::nullopt,
       CannotTell{Ext(1), "Alt+Esc's bytes"}},
      // Keys that are no key of the game's.
      {"Shift alone", Page("Shift", "ShiftLeft", kShift), "", std::nullopt},
  };
  return rows;
}

std::vector<Text> Keys(const std::optional<Text>& key) {
  return key ? std::vector<Text>{*key} : std::vector<Text>{};
}

TEST(KeyTable, ThePageGivesThePcKeys) {
  for (const Row& row : Table()) EXPECT_EQ(MapKeyEvent(row.page).key, row.key) << row.what;
}

TEST(KeyTable, TheTerminalGivesThePcKeysWhereItsBytesTellThem) {
  for (const Row& row : Table()) {
    if (!row.cannot_tell) {
      EXPECT_EQ(Decode(row.bytes), Keys(row.key)) << row.what;
      continue;
    }
    EXPECT_EQ(Decode(row.bytes), Keys(row.cannot_tell->gives))
        << row.what << " (" << row.cannot_tell->why << ")";
    EXPECT_NE(row.cannot_tell->gives, row.key) << row.what << ": the terminal can tell it";
  }
}

}  // namespace
}  // namespace console
