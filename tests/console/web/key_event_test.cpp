// The page's own part of the key mapping: keys by their place or by what
// the layout types, keys the game never sees, and which keys the browser
// keeps. What every key gives, in the page and the terminal alike, is in
// key_table_test.cpp.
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
         (e.ctrl ? " +Ctrl" : "") + (e.alt ? " +Alt" : "") + (e.meta ? " +Meta" : "") +
         (e.altgraph ? " +AltGr" : "");
}

// Short for key::Extended: code 0 and a scan code.
constexpr auto& Ext = key::Extended;

void ExpectMapped(const Case& c) {
  const MappedKey mapped = MapKeyEvent(c.event);
  EXPECT_EQ(mapped.key, c.key) << Describe(c.event);
  EXPECT_EQ(mapped.prevent_default, c.prevent) << Describe(c.event);
}

TEST(MapKeyEvent, ReadsKeysAsTheLayoutOrThePlaceSays) {
  const Case cases[] = {
      // Characters as the layout types them.
      {{"\xc3\xa9", "KeyE"}, "\x82", true},  // é is code page 437 code 130
      {{"q", "KeyA"}, "q", true},            // AZERTY's Q
      {{"Enter", "NumpadEnter"}, "\r", true},
      {{"7", "Numpad7"}, "7", true},
      // Alt and Ctrl with a key by its place, whatever the layout types there.
      {{"\xc3\xa9", "Digit2", false, false, true}, Ext(121), true},
      {{"q", "KeyA", false, false, true}, Ext(30), true},
      {{"a", "KeyQ", false, true}, "\x11", true},
      // AltGr types the character on its key, also where Windows reports it
      // as Ctrl+Alt.
      {{"@", "KeyQ", false, true, true, false, true}, "@", true},
      {{"\xc3\xa9", "KeyE", false, false, false, false, true}, "\x82", true},
      // Keys the game never sees, left to the browser.
      {{"Shift", "ShiftLeft", true}, std::nullopt, false},
      {{"Alt", "AltLeft", false, false, true}, std::nullopt, false},
      {{"Dead", "BracketLeft"}, std::nullopt, false},
      {{"Unidentified", ""}, std::nullopt, false},
      {{"\xe2\x82\xac", "KeyE"}, std::nullopt, false},  // € has no code page 437 code
      {{"\\", "IntlBackslash", false, false, true}, std::nullopt, false},
      {{"1", "Numpad1", false, false, true}, std::nullopt, false},
      {{"0", "Digit0", false, true}, std::nullopt, false},  // Ctrl+0: the browser's zoom
  };
  for (const Case& c : cases) ExpectMapped(c);
}

// Every key the game reads is kept from the browser, Alt combinations and
// F11 (full screen) too; the browsers' reserved Ctrl shortcuts and every
// Cmd shortcut are not, and only those.
TEST(MapKeyEvent, KeepsTheKeysTheGameReads) {
  const Case cases[] = {
      {{"ArrowLeft", "ArrowLeft", false, false, true}, Ext(155), true},    // back
      {{"ArrowRight", "ArrowRight", false, false, true}, Ext(157), true},  // forward
      {{"Home", "Home", false, false, true}, Ext(151), true},              // the home page
      {{"d", "KeyD", false, false, true}, Ext(32), true},                  // the address bar
      {{"f", "KeyF", false, false, true}, Ext(33), true},                  // the browser's menu
      {{"F11", "F11"}, Ext(133), true},                                    // full screen
      {{"F5", "F5"}, Ext(63), true},                                       // reload
      {{"r", "KeyR", false, true}, "\x12", true},                          // reload
      {{"f", "KeyF", false, true}, "\x06", true},                          // find
      {{"[", "BracketLeft", false, true}, "\x1b", true},
      {{"Backspace", "Backspace", false, false, true}, Ext(14), true},
      {{" ", "Space", false, false, true}, " ", true},
      {{"/", "Slash"}, "/", true},  // quick find
      // New window or tab, close, reopen, switch tabs, quit: the browser's.
      {{"w", "KeyW", false, true}, "\x17", false},
      {{"t", "KeyT", false, true}, "\x14", false},
      {{"n", "KeyN", false, true}, "\x0e", false},
      {{"N", "KeyN", true, true}, "\x0e", false},
      {{"T", "KeyT", true, true}, "\x14", false},
      {{"q", "KeyQ", false, true}, "\x11", false},
      {{"w", "KeyZ", false, true}, "\x1a", false},  // AZERTY's W
      {{"Tab", "Tab", false, true}, Ext(148), false},
      {{"Tab", "Tab", true, true}, Ext(148), false},
      {{"PageUp", "PageUp", false, true}, Ext(132), false},
      {{"PageDown", "PageDown", false, true}, Ext(118), false},
      // Cmd (and the Windows key) with anything.
      {{"q", "KeyQ", false, false, false, true}, std::nullopt, false},
      {{"r", "KeyR", false, false, false, true}, std::nullopt, false},
      {{"ArrowLeft", "ArrowLeft", false, false, false, true}, std::nullopt, false},
  };
  for (const Case& c : cases) ExpectMapped(c);
}

}  // namespace
}  // namespace console
