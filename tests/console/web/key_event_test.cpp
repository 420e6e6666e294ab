#include "console/web/key_event.hpp"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct Case {
  KeyEvent event;
  std::optional<Text> key;
  bool prevent;
};

std::string Describe(const KeyEvent& e) {
  return std::string(e.key) + " / " + std::string(e.code) + (e.shift ? " +Shift" : "") +
         (e.ctrl ? " +Ctrl" : "") + (e.alt ? " +Alt" : "") + (e.meta ? " +Meta" : "");
}

Text Ext(int scan_code) {
  return Text{'\0', static_cast<char>(scan_code)};
}

TEST(MapKeyEvent, GivesThePcKeys) {
  const Case cases[] = {
      // Characters as typed, the browser's action prevented (no quick find).
      {{"a", "KeyA"}, "a", true},
      {{"A", "KeyA", true}, "A", true},
      {{"7", "Digit7"}, "7", true},
      {{" ", "Space"}, " ", true},
      {{"?", "Slash", true}, "?", true},
      {{"\xc3\xa9", "KeyE"}, "\x82", true},  // é is code page 437 code 130
      // Keys that are their own control character.
      {{"Enter", "Enter"}, "\x0d", true},
      {{"Enter", "NumpadEnter"}, "\x0d", true},
      {{"Escape", "Escape"}, "\x1b", true},
      {{"Backspace", "Backspace"}, "\x08", true},
      {{"Tab", "Tab"}, "\x09", true},
      // Keys without a character: 0 and the scan code.
      {{"ArrowUp", "ArrowUp"}, Ext(72), true},
      {{"ArrowDown", "ArrowDown"}, Ext(80), true},
      {{"ArrowLeft", "ArrowLeft"}, Ext(75), true},
      {{"ArrowRight", "ArrowRight"}, Ext(77), true},
      {{"Home", "Home"}, Ext(71), true},
      {{"End", "End"}, Ext(79), true},
      {{"PageUp", "PageUp"}, Ext(73), true},
      {{"PageDown", "PageDown"}, Ext(81), true},
      {{"Insert", "Insert"}, Ext(82), true},
      {{"Delete", "Delete"}, Ext(83), true},
      {{"F1", "F1"}, Ext(59), true},
      {{"F9", "F9"}, Ext(67), true},
      {{"F10", "F10"}, Ext(68), true},
      // Shift: the function keys 84..93, Shift-Tab 15.
      {{"F1", "F1", true}, Ext(84), true},
      {{"F10", "F10", true}, Ext(93), true},
      {{"Tab", "Tab", true}, Ext(15), true},
      // Alt: the scan codes of the key's place, left to the browser.
      {{"q", "KeyQ", false, false, true}, Ext(16), false},
      {{"p", "KeyP", false, false, true}, Ext(25), false},
      {{"a", "KeyA", false, false, true}, Ext(30), false},
      {{"l", "KeyL", false, false, true}, Ext(38), false},
      {{"z", "KeyZ", false, false, true}, Ext(44), false},
      {{"m", "KeyM", false, false, true}, Ext(50), false},
      {{"1", "Digit1", false, false, true}, Ext(120), false},
      {{"9", "Digit9", false, false, true}, Ext(128), false},
      {{"0", "Digit0", false, false, true}, Ext(129), false},
      {{"-", "Minus", false, false, true}, Ext(130), false},
      {{"=", "Equal", false, false, true}, Ext(131), false},
      {{"F1", "F1", false, false, true}, Ext(104), false},
      {{"F10", "F10", false, false, true}, Ext(113), false},
      // Ctrl: the PC's codes, the browser's shortcuts untouched.
      {{"ArrowLeft", "ArrowLeft", false, true}, Ext(115), false},
      {{"ArrowRight", "ArrowRight", false, true}, Ext(116), false},
      {{"End", "End", false, true}, Ext(117), false},
      {{"PageDown", "PageDown", false, true}, Ext(118), false},
      {{"Home", "Home", false, true}, Ext(119), false},
      {{"PageUp", "PageUp", false, true}, Ext(132), false},
      {{"F1", "F1", false, true}, Ext(94), false},
      {{"F10", "F10", false, true}, Ext(103), false},
      {{"c", "KeyC", false, true}, "\x03", false},
      {{"W", "KeyW", true, true}, "\x17", false},
      // The PC's enhanced keyboard codes, as in the terminal; the browser
      // still acts (Alt-Left: back).
      {{"ArrowUp", "ArrowUp", false, true}, Ext(141), false},
      {{"ArrowLeft", "ArrowLeft", false, false, true}, Ext(155), false},
      {{"Delete", "Delete", false, true}, Ext(147), false},
      // Alt with a key by its place, whatever the layout types there.
      {{"\xc3\xa9", "Digit2", false, false, true}, Ext(121), false},
      {{"[", "BracketLeft", false, false, true}, Ext(26), false},
      {{"q", "KeyA", false, false, true}, Ext(30), false},  // AZERTY's Q
      // Keys the game never sees, left to the browser.
      {{"r", "KeyR", false, false, false, true}, std::nullopt, false},  // Cmd-R
      {{"F11", "F11"}, std::nullopt, false},
      {{"F12", "F12"}, std::nullopt, false},
      {{"Shift", "ShiftLeft", true}, std::nullopt, false},
      {{"Dead", "BracketLeft"}, std::nullopt, false},
      {{"Unidentified", ""}, std::nullopt, false},
      {{"\xe2\x82\xac", "KeyE"}, std::nullopt, false},          // € has no code page 437 code
      {{"a", "KeyA", false, true, true}, std::nullopt, false},  // AltGr on Windows
  };
  for (const Case& c : cases) {
    const MappedKey mapped = MapKeyEvent(c.event);
    EXPECT_EQ(mapped.key, c.key) << Describe(c.event);
    EXPECT_EQ(mapped.prevent_default, c.prevent) << Describe(c.event);
  }
}

}  // namespace
}  // namespace console
