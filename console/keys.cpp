#include "console/keys.hpp"

#include <algorithm>
#include <array>

namespace console::key {
namespace {

// The codes of a key without a character, alone and with Shift, Ctrl or Alt
// (in the order of `Held`). These are the PC's enhanced keyboard codes, as
// for F11 and F12: the grey cursor keys give their plain code with Shift.
struct ModifiedCodes {
  unsigned char plain;
  std::array<unsigned char, 3> held;
};
constexpr ModifiedCodes kModifiedCodes[] = {
    {scan::kUp, {scan::kUp, scan::kCtrlUp, scan::kAltUp}},
    {scan::kDown, {scan::kDown, scan::kCtrlDown, scan::kAltDown}},
    {scan::kLeft, {scan::kLeft, scan::kCtrlLeft, scan::kAltLeft}},
    {scan::kRight, {scan::kRight, scan::kCtrlRight, scan::kAltRight}},
    {scan::kHome, {scan::kHome, scan::kCtrlHome, scan::kAltHome}},
    {scan::kEnd, {scan::kEnd, scan::kCtrlEnd, scan::kAltEnd}},
    {scan::kPgUp, {scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp}},
    {scan::kPgDn, {scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn}},
    {scan::kIns, {scan::kIns, scan::kCtrlIns, scan::kAltIns}},
    {scan::kDel, {scan::kDel, scan::kCtrlDel, scan::kAltDel}},
    {scan::kF11, {scan::kShiftF11, scan::kCtrlF11, scan::kAltF11}},
    {scan::kF12, {scan::kShiftF12, scan::kCtrlF12, scan::kAltF12}},
    {scan::kShiftTab, {scan::kShiftTab, scan::kCtrlTab, scan::kAltTab}},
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

}  // namespace

Held Strongest(bool shift, bool ctrl, bool alt) {
  return alt ? Held::kAlt : ctrl ? Held::kCtrl : shift ? Held::kShift : Held::kNone;
}

Text Modified(const Text& plain, Held held) {
  if (held == Held::kNone || plain.size() != 2 || plain[0] != '\0') return plain;
  const auto code = static_cast<unsigned char>(plain[1]);
  const auto index = static_cast<std::size_t>(held) - 1;
  if (code >= scan::kF1 && code < scan::kF1 + 10) {
    constexpr std::array<unsigned char, 3> kFirst = {scan::kShiftF1, scan::kCtrlF1, scan::kAltF1};
    return Extended(static_cast<unsigned char>(kFirst[index] + (code - scan::kF1)));
  }
  for (const ModifiedCodes& k : kModifiedCodes) {
    if (k.plain == code) return Extended(k.held[index]);
  }
  return plain;
}

std::optional<Text> AltWith(char typed) {
  if (typed == ' ') return kSpace;
  const auto* k =
      std::find_if(std::begin(kCharacterKeys), std::end(kCharacterKeys),
                   [&](const CharacterKey& c) { return c.plain == typed || c.shifted == typed; });
  if (k == std::end(kCharacterKeys)) return std::nullopt;
  return Extended(k->alt);
}

}  // namespace console::key
