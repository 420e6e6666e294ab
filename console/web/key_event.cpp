#include "console/web/key_event.hpp"

#include <array>
#include <stdexcept>
#include <utility>

#include "console/cp437.hpp"

namespace console {
namespace {

// The plain key text of a key without a character, by KeyboardEvent.key:
// the cursor and editing keys and F1..F10. F11 and F12 stay the browser's
// (full screen, developer tools).
std::optional<Text> PlainKeyWithoutCharacter(std::string_view name) {
  static const std::array<std::pair<std::string_view, Text>, 10> kNamed = {{
      {"ArrowUp", key::kUp},
      {"ArrowDown", key::kDown},
      {"ArrowLeft", key::kLeft},
      {"ArrowRight", key::kRight},
      {"Home", key::kHome},
      {"End", key::kEnd},
      {"PageUp", key::kPgUp},
      {"PageDown", key::kPgDn},
      {"Insert", key::kIns},
      {"Delete", key::kDel},
  }};
  for (const auto& [named, text] : kNamed) {
    if (named == name) return text;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 10) return key::F(number);
  }
  return std::nullopt;
}

// Keys that are their own control character.
std::optional<Text> ControlKey(std::string_view name) {
  if (name == "Enter") return key::kEnter;
  if (name == "Escape") return key::kEsc;
  if (name == "Backspace") return key::kBackspace;
  if (name == "Tab") return key::kTab;
  return std::nullopt;
}

// What the key at KeyboardEvent.code types on a US keyboard: Alt with a key
// gives the scan code of its place, whatever the layout prints on it.
std::optional<char> UsKeyboardCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  static constexpr std::pair<std::string_view, char> kPunctuation[] = {
      {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},   {"Backslash", '\\'},
      {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},
  };
  for (const auto& [name, typed] : kPunctuation) {
    if (name == code) return typed;
  }
  return std::nullopt;
}

// The code page 437 code of a key's one character, if it has one.
std::optional<char> CharacterCode(std::string_view key) {
  const Text text = [&]() -> Text {
    try {
      return Cp437FromUtf8(key);
    } catch (const std::invalid_argument&) {
      return {};
    }
  }();
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) < 32) return std::nullopt;
  return text[0];
}

}  // namespace

MappedKey MapKeyEvent(const KeyEvent& event) {
  // Cmd shortcuts are the browser's alone, and so is Ctrl+Alt: AltGr on
  // Windows, which types a character of its own.
  if (event.meta || (event.ctrl && event.alt)) return {};
  const key::Held held = key::Strongest(event.shift, event.ctrl, event.alt);
  // With Ctrl or Alt the game hears the key and the browser still acts on it.
  const bool prevent = held == key::Held::kNone || held == key::Held::kShift;
  if (const auto plain = PlainKeyWithoutCharacter(event.key)) {
    return {key::Modified(*plain, held), prevent};
  }
  if (event.key == "Tab" && held == key::Held::kShift) return {key::kShiftTab, true};
  if (held == key::Held::kAlt) {
    const auto typed = UsKeyboardCharacter(event.code);
    return {typed ? key::AltWith(*typed) : std::nullopt, false};
  }
  if (held == key::Held::kCtrl) {
    // Ctrl with a letter is its control character, as a terminal sends it.
    const auto typed = UsKeyboardCharacter(event.code);
    if (typed && *typed >= 'a' && *typed <= 'z')
      return {Text(1, static_cast<char>(*typed - 'a' + 1)), false};
    return {};
  }
  if (const auto control = ControlKey(event.key)) return {*control, true};
  if (const auto code = CharacterCode(event.key)) return {Text(1, *code), true};
  return {};
}

}  // namespace console
