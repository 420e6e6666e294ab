#include "console/web/key_event.hpp"

#include <array>
#include <stdexcept>
#include <utility>

#include "console/cp437.hpp"

namespace console {
namespace {

// The plain key text of a key without a character, by KeyboardEvent.key:
// the cursor and editing keys and F1..F12.
std::optional<Text> PlainKeyWithoutCharacter(std::string_view name) {
  static const std::array<std::pair<std::string_view, Text>, 12> kNamed = {{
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
      {"F11", key::kF11},
      {"F12", key::kF12},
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
      {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},       {"Space", ' '},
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

// The PC's key text for the event, none for a key the game never sees.
std::optional<Text> PcKeyOf(const KeyEvent& event) {
  // AltGr types the character on its key, whatever Ctrl and Alt say.
  const bool ctrl = event.ctrl && !event.altgraph;
  const bool alt = event.alt && !event.altgraph;
  const key::Held held = key::Strongest(event.shift, ctrl, alt);
  if (const auto plain = PlainKeyWithoutCharacter(event.key)) return key::Modified(*plain, held);
  if (const auto control = ControlKey(event.key)) return key::Modified(*control, held);
  if (held == key::Held::kCtrl || held == key::Held::kAlt) {
    // The key by its place, as the PC's scan codes are.
    const auto typed = UsKeyboardCharacter(event.code);
    if (!typed) return std::nullopt;
    if (held == key::Held::kCtrl) return key::CtrlWith(*typed);
    // Ctrl+Alt with a letter is Alt with it, as the PC reads Alt first; with
    // other keys it gives nothing, as in a terminal.
    if (ctrl && (*typed < 'a' || *typed > 'z')) return std::nullopt;
    return key::AltWith(*typed);
  }
  if (const auto code = CharacterCode(event.key)) return Text(1, *code);
  return std::nullopt;
}

// The browsers' Ctrl shortcuts that a page is not to take: new window or
// tab, close, switch tabs (Ctrl+Tab, Ctrl+PgUp, Ctrl+PgDn), quit. Letters as
// the layout types them, as the browser reads them.
bool IsReservedShortcut(const KeyEvent& event) {
  if (!event.ctrl || event.alt) return false;
  if (event.key == "Tab" || event.key == "PageUp" || event.key == "PageDown") return true;
  constexpr std::string_view kLetters = "nNtTwWqQ";
  return event.key.size() == 1 && kLetters.find(event.key[0]) != std::string_view::npos;
}

}  // namespace

MappedKey MapKeyEvent(const KeyEvent& event) {
  // Cmd and the Windows key: the shortcuts of the browser and the system.
  if (event.meta) return {};
  const auto key = PcKeyOf(event);
  if (!key) return {};
  return {key, !IsReservedShortcut(event)};
}

}  // namespace console
