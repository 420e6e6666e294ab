// The browser's keyboard events as PC key texts: a pure function, so the
// whole mapping can be tested as a table without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "console/keys.hpp"

namespace console {

// The parts of a KeyboardEvent the mapping reads.
struct KeyEvent {
  std::string_view key;   // KeyboardEvent.key: "a", "A", "ArrowUp", "F1", " ", "Dead"
  std::string_view code;  // KeyboardEvent.code, the key's place: "KeyQ", "Digit1", "Minus"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;      // Cmd or the Windows key
  bool altgraph = false;  // AltGr, which Windows reports as Ctrl+Alt too
};

struct MappedKey {
  std::optional<Text> key;       // the PC key text, none for a key the game never sees
  bool prevent_default = false;  // the browser's own action for the key is not wanted
};

// The PC's key for the event, as a terminal gives it (Alt and Ctrl
// combinations with the PC's codes). The browser's own action is prevented
// for every key the game reads, but for its reserved Ctrl shortcuts (new
// window or tab, close, switch tabs, quit); Cmd shortcuts and keys the game
// does not see are the browser's alone.
MappedKey MapKeyEvent(const KeyEvent& event);

}  // namespace console
