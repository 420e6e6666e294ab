#include "console/keys.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "console/console.hpp"

namespace console::key {

const Text kEnter = "\x0d";
const Text kEsc = "\x1b";
const Text kBackspace = "\x08";
const Text kTab = "\x09";
const Text kSpace = " ";
const Text kUp = Extended(scan::kUp);
const Text kDown = Extended(scan::kDown);
const Text kLeft = Extended(scan::kLeft);
const Text kRight = Extended(scan::kRight);
const Text kHome = Extended(scan::kHome);
const Text kEnd = Extended(scan::kEnd);
const Text kPgUp = Extended(scan::kPgUp);
const Text kPgDn = Extended(scan::kPgDn);
const Text kIns = Extended(scan::kIns);
const Text kDel = Extended(scan::kDel);
const Text kShiftTab = Extended(scan::kShiftTab);
const Text kCtrlLeft = Extended(scan::kCtrlLeft);
const Text kCtrlRight = Extended(scan::kCtrlRight);
const Text kCtrlHome = Extended(scan::kCtrlHome);
const Text kCtrlEnd = Extended(scan::kCtrlEnd);
const Text kCtrlPgUp = Extended(scan::kCtrlPgUp);
const Text kCtrlPgDn = Extended(scan::kCtrlPgDn);
const Text kF11 = Extended(scan::kF11);
const Text kF12 = Extended(scan::kF12);

namespace {

// A code in the tables below: a character, or 0 and a scan code.
struct Code {
  bool extended;
  unsigned char value;
};
constexpr Code Char(char c) {
  return {false, static_cast<unsigned char>(c)};
}
constexpr Code Scan(unsigned char scan_code) {
  return {true, scan_code};
}
Text TextOf(Code code) {
  return code.extended ? Extended(code.value) : Text(1, static_cast<char>(code.value));
}

// The codes of a key alone and with Shift, Ctrl or Alt (in the order of
// `Held`). These are the PC's enhanced keyboard codes, as for F11 and F12:
// the grey cursor keys, Enter, Backspace and Esc give their plain code with
// Shift; Ctrl+Enter is the 10 of Ctrl+J, Ctrl+Backspace the 127 of DEL.
struct ModifiedCodes {
  Code plain;
  std::array<Code, 3> held;
};
constexpr ModifiedCodes kModifiedCodes[] = {
    {Scan(scan::kUp), {Scan(scan::kUp), Scan(scan::kCtrlUp), Scan(scan::kAltUp)}},
    {Scan(scan::kDown), {Scan(scan::kDown), Scan(scan::kCtrlDown), Scan(scan::kAltDown)}},
    {Scan(scan::kLeft), {Scan(scan::kLeft), Scan(scan::kCtrlLeft), Scan(scan::kAltLeft)}},
    {Scan(scan::kRight), {Scan(scan::kRight), Scan(scan::kCtrlRight), Scan(scan::kAltRight)}},
    {Scan(scan::kHome), {Scan(scan::kHome), Scan(scan::kCtrlHome), Scan(scan::kAltHome)}},
    {Scan(scan::kEnd), {Scan(scan::kEnd), Scan(scan::kCtrlEnd), Scan(scan::kAltEnd)}},
    {Scan(scan::kPgUp), {Scan(scan::kPgUp), Scan(scan::kCtrlPgUp), Scan(scan::kAltPgUp)}},
    {Scan(scan::kPgDn), {Scan(scan::kPgDn), Scan(scan::kCtrlPgDn), Scan(scan::kAltPgDn)}},
    {Scan(scan::kIns), {Scan(scan::kIns), Scan(scan::kCtrlIns), Scan(scan::kAltIns)}},
    {Scan(scan::kDel), {Scan(scan::kDel), Scan(scan::kCtrlDel), Scan(scan::kAltDel)}},
    {Scan(scan::kF11), {Scan(scan::kShiftF11), Scan(scan::kCtrlF11), Scan(scan::kAltF11)}},
    {Scan(scan::kF12), {Scan(scan::kShiftF12), Scan(scan::kCtrlF12), Scan(scan::kAltF12)}},
    {Scan(scan::kShiftTab), {Scan(scan::kShiftTab), Scan(scan::kCtrlTab), Scan(scan::kAltTab)}},
    {Char('\t'), {Scan(scan::kShiftTab), Scan(scan::kCtrlTab), Scan(scan::kAltTab)}},
    {Char('\r'), {Char('\r'), Char('\n'), Scan(scan::kAltEnter)}},
    {Char('\b'), {Char('\b'), Char('\x7f'), Scan(scan::kAltBackspace)}},
    {Char('\x1b'), {Char('\x1b'), Char('\x1b'), Scan(scan::kAltEsc)}},
};

// The keys of a US keyboard that type a character, each with its Alt code.
struct CharacterKey {
  char plain;
  char shifted;
  unsigned char alt;
};
constexpr CharacterKey kCharacterKeys[] = {
    {'1', '!', 120}, {'2', '@', 121}, {'3', '#', 122}, {'4', '$', 123}, {'5', '%', 124},
    {'6', '^', 125}, {'7', '&', 126}, {'8', '*', 127}, {'9', '(', 128}, {'0', ')', 129},
    {'-', '_', 130}, {'=', '+', 131}, {'q', 'Q', 16},  {'w', 'W', 17},  {'e', 'E', 18},
    {'r', 'R', 19},  {'t', 'T', 20},  {'y', 'Y', 21},  {'u', 'U', 22},  {'i', 'I', 23},
    {'o', 'O', 24},  {'p', 'P', 25},  {'[', '{', 26},  {']', '}', 27},  {'a', 'A', 30},
    {'s', 'S', 31},  {'d', 'D', 32},  {'f', 'F', 33},  {'g', 'G', 34},  {'h', 'H', 35},
    {'j', 'J', 36},  {'k', 'K', 37},  {'l', 'L', 38},  {';', ':', 39},  {'\'', '"', 40},
    {'`', '~', 41},  {'\\', '|', 43}, {'z', 'Z', 44},  {'x', 'X', 45},  {'c', 'C', 46},
    {'v', 'V', 47},  {'b', 'B', 48},  {'n', 'N', 49},  {'m', 'M', 50},  {',', '<', 51},
    {'.', '>', 52},  {'/', '?', 53},
};

// The keys other than letters that Ctrl gives a code with on the PC.
constexpr std::pair<char, Code> kCtrlOfOtherKeys[] = {
    {'[', Char('\x1b')}, {'\\', Char('\x1c')}, {']', Char('\x1d')},
    {'6', Char('\x1e')}, {'-', Char('\x1f')},  {'2', Scan(scan::kCtrl2)},
};

// The key that types `typed`, Shift or not; none when no key of a US
// keyboard types it.
const CharacterKey* KeyTyping(char typed) {
  const auto* k =
      std::find_if(std::begin(kCharacterKeys), std::end(kCharacterKeys),
                   [&](const CharacterKey& c) { return c.plain == typed || c.shifted == typed; });
  return k == std::end(kCharacterKeys) ? nullptr : k;
}

}  // namespace

Held Strongest(bool shift, bool ctrl, bool alt) {
  return alt ? Held::kAlt : ctrl ? Held::kCtrl : shift ? Held::kShift : Held::kNone;
}

Text Modified(const Text& plain, Held held) {
  if (held == Held::kNone) return plain;
  const auto index = static_cast<std::size_t>(held) - 1;
  if (plain.size() == 2 && plain[0] == '\0') {
    const auto code = static_cast<unsigned char>(plain[1]);
    if (code >= scan::kF1 && code < scan::kF1 + 10) {
      constexpr std::array<unsigned char, 3> kFirst = {scan::kShiftF1, scan::kCtrlF1, scan::kAltF1};
      return Extended(static_cast<unsigned char>(kFirst[index] + (code - scan::kF1)));
    }
  }
  for (const ModifiedCodes& k : kModifiedCodes) {
    if (TextOf(k.plain) == plain) return TextOf(k.held[index]);
  }
  return plain;
}

std::optional<Text> AltWith(char typed) {
  if (typed == ' ') return kSpace;
  const CharacterKey* k = KeyTyping(typed);
  if (!k) return std::nullopt;
  return Extended(k->alt);
}

std::optional<Text> CtrlWith(char typed) {
  if (typed == ' ') return kSpace;
  const CharacterKey* k = KeyTyping(typed);
  if (!k) return std::nullopt;
  if (k->plain >= 'a' && k->plain <= 'z') return Text(1, static_cast<char>(k->plain - 'a' + 1));
  for (const auto& [plain, code] : kCtrlOfOtherKeys) {
    if (plain == k->plain) return TextOf(code);
  }
  return std::nullopt;
}

}  // namespace console::key

namespace console {

void DiscardWaitingKeys() {
  while (!ReadKey().empty()) {
  }
}

}  // namespace console
