#include "console/web/key_event.hpp"

#include <iterator>
#include <stdexcept>

#include "console/cp437.hpp"

namespace console {
namespace {

// Keys without a character, by KeyboardEvent.key, with the scan codes the
// PC gives them alone and with Ctrl (0: the PC has no code for it).
struct NamedKey {
  std::string_view name;
  unsigned char plain;
  unsigned char with_ctrl;
};
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", 72, 0}, {"ArrowDown", 80, 0}, {"ArrowLeft", 75, 115}, {"ArrowRight", 77, 116},
    {"Home", 71, 119},  {"End", 79, 117},     {"PageUp", 73, 132},    {"PageDown", 81, 118},
    {"Insert", 82, 0},  {"Delete", 83, 0},
};

// Function keys F1..F10: plain 59.., with Shift 84.., Ctrl 94.., Alt 104...
constexpr unsigned char kFunctionBase = 59;
constexpr unsigned char kShiftFunctionBase = 84;
constexpr unsigned char kCtrlFunctionBase = 94;
constexpr unsigned char kAltFunctionBase = 104;

// Keys that are their own control character.
struct ControlKey {
  std::string_view name;
  char code;
};
constexpr ControlKey kControlKeys[] = {
    {"Enter", '\x0d'},
    {"Escape", '\x1b'},
    {"Backspace", '\x08'},
    {"Tab", '\x09'},
};

// Alt with a key of the main block gives the scan code of its place on the
// keyboard, whatever the layout prints on it: the letter rows by row, then
// the digit row and the two keys after it.
constexpr std::string_view kAltLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr unsigned char kAltLetterRowBase[] = {16, 30, 44};
constexpr unsigned char kAltDigitBase = 120;  // Alt+1 .. Alt+9, Alt+0 is 129
constexpr unsigned char kAltMinus = 130;
constexpr unsigned char kAltEqual = 131;
constexpr unsigned char kShiftTab = 15;

std::optional<unsigned char> AltScanCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) {
    for (std::size_t row = 0; row < std::size(kAltLetterRows); ++row) {
      const auto at = kAltLetterRows[row].find(code[3]);
      if (at != std::string_view::npos) {
        return static_cast<unsigned char>(kAltLetterRowBase[row] + at);
      }
    }
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    const int digit = code[5] - '0';
    return static_cast<unsigned char>(kAltDigitBase + (digit + 9) % 10);
  }
  if (code == "Minus") return kAltMinus;
  if (code == "Equal") return kAltEqual;
  return std::nullopt;
}

// 1..10 for "F1".."F10", else 0.
int FunctionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 10 ? number : 0;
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

MappedKey Extended(unsigned char scan_code, bool prevent) {
  return {key::Extended(static_cast<char>(scan_code)), prevent};
}

}  // namespace

MappedKey MapKeyEvent(const KeyEvent& event) {
  if (event.meta) return {};
  const int function = FunctionKeyNumber(event.key);
  if (event.ctrl) {
    // Ctrl combinations stay the browser's too: the game hears them, the
    // browser still acts on them.
    if (event.alt) return {};
    if (function != 0)
      return Extended(static_cast<unsigned char>(kCtrlFunctionBase + function - 1), false);
    for (const NamedKey& k : kNamedKeys) {
      if (k.name == event.key) return k.with_ctrl != 0 ? Extended(k.with_ctrl, false) : MappedKey{};
    }
    if (event.key.size() == 1 && ((event.key[0] | 0x20) >= 'a' && (event.key[0] | 0x20) <= 'z')) {
      return {Text(1, static_cast<char>((event.key[0] | 0x20) - 'a' + 1)), false};
    }
    return {};
  }
  if (event.alt) {
    if (function != 0)
      return Extended(static_cast<unsigned char>(kAltFunctionBase + function - 1), false);
    if (const auto scan = AltScanCode(event.code)) return Extended(*scan, false);
    return {};
  }
  if (function != 0) {
    const unsigned char base = event.shift ? kShiftFunctionBase : kFunctionBase;
    return Extended(static_cast<unsigned char>(base + function - 1), true);
  }
  if (event.key == "Tab" && event.shift) return Extended(kShiftTab, true);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == event.key) return Extended(k.plain, true);
  }
  for (const ControlKey& k : kControlKeys) {
    if (k.name == event.key) return {Text(1, k.code), true};
  }
  if (const auto code = CharacterCode(event.key)) return {Text(1, *code), true};
  return {};
}

}  // namespace console
