// Key texts and the key buffer.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "console/cp437.hpp"

namespace console {

// A key text: one character, or CharOf(0) followed by the PC scan code.
namespace key {

// The PC's scan codes: the second character of a key without a character.
// F1..F10 alone and with Shift, Ctrl or Alt are ten codes from their first.
namespace scan {
inline constexpr unsigned char kAltEsc = 1;
inline constexpr unsigned char kCtrl2 = 3;  // Ctrl+2 and Ctrl+@: 0 as a character
inline constexpr unsigned char kAltBackspace = 14;
inline constexpr unsigned char kShiftTab = 15;
inline constexpr unsigned char kAltEnter = 28;
inline constexpr unsigned char kF1 = 59;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
inline constexpr unsigned char kIns = 82;
inline constexpr unsigned char kDel = 83;
inline constexpr unsigned char kShiftF1 = 84;
inline constexpr unsigned char kCtrlF1 = 94;
inline constexpr unsigned char kAltF1 = 104;
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
inline constexpr unsigned char kCtrlPgDn = 118;
inline constexpr unsigned char kCtrlHome = 119;
inline constexpr unsigned char kAlt1 = 120;  // Alt+1..Alt+9, Alt+0: 120..129
inline constexpr unsigned char kAltMinus = 130;
inline constexpr unsigned char kAltEquals = 131;
inline constexpr unsigned char kCtrlPgUp = 132;
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
inline constexpr unsigned char kShiftF11 = 135;
inline constexpr unsigned char kShiftF12 = 136;
inline constexpr unsigned char kCtrlF11 = 137;
inline constexpr unsigned char kCtrlF12 = 138;
inline constexpr unsigned char kAltF11 = 139;
inline constexpr unsigned char kAltF12 = 140;
inline constexpr unsigned char kCtrlUp = 141;
inline constexpr unsigned char kCtrlDown = 145;
inline constexpr unsigned char kCtrlIns = 146;
inline constexpr unsigned char kCtrlDel = 147;
inline constexpr unsigned char kCtrlTab = 148;
inline constexpr unsigned char kAltHome = 151;
inline constexpr unsigned char kAltUp = 152;
inline constexpr unsigned char kAltPgUp = 153;
inline constexpr unsigned char kAltLeft = 155;
inline constexpr unsigned char kAltRight = 157;
inline constexpr unsigned char kAltEnd = 159;
inline constexpr unsigned char kAltDown = 160;
inline constexpr unsigned char kAltPgDn = 161;
inline constexpr unsigned char kAltIns = 162;
inline constexpr unsigned char kAltDel = 163;
inline constexpr unsigned char kAltTab = 165;
}  // namespace scan

inline Text Extended(unsigned char scan_code) {
  return Text{'\0', static_cast<char>(scan_code)};
}
// Made once, in keys.cpp: inline in this header, every file that includes it
// would build its own copy's guard check and destructor at the start.
extern const Text kEnter, kEsc, kBackspace, kTab, kSpace, kUp, kDown, kLeft, kRight, kHome, kEnd,
    kPgUp, kPgDn, kIns, kDel, kShiftTab, kCtrlLeft, kCtrlRight, kCtrlHome, kCtrlEnd, kCtrlPgUp,
    kCtrlPgDn, kF11, kF12;
// F1..F10, alone and with Shift, Ctrl or Alt held.
inline Text F(int n) {
  return Extended(static_cast<unsigned char>(scan::kF1 - 1 + n));
}
inline Text ShiftF(int n) {
  return Extended(static_cast<unsigned char>(scan::kShiftF1 - 1 + n));
}
inline Text CtrlF(int n) {
  return Extended(static_cast<unsigned char>(scan::kCtrlF1 - 1 + n));
}
inline Text AltF(int n) {
  return Extended(static_cast<unsigned char>(scan::kAltF1 - 1 + n));
}

// The modifier that counts when several are held: Alt before Ctrl before
// Shift, as the PC's keyboard reads them.
enum class Held { kNone, kShift, kCtrl, kAlt };
Held Strongest(bool shift, bool ctrl, bool alt);

// A cursor, editing or function key, or Enter, Backspace, Tab or Esc (its
// plain key text) with `held`. With Shift the cursor keys, Enter, Backspace
// and Esc give their plain code on the PC; other keys stay as they are.
Text Modified(const Text& plain, Held held);

// Alt with the key that types `typed` on a US keyboard, Shift or not (so
// "q" and "Q" both give scan code 16, "1" and "!" both 120). The PC gives a
// space for Alt+Space and nothing for a character no key of its keyboard
// types.
std::optional<Text> AltWith(char typed);

// Ctrl with the key that types `typed` on a US keyboard, Shift or not: a
// letter gives its control character (Ctrl+J 10), the keys [, \, ], 6 and -
// the codes 27 to 31, 2 the scan code 3 and the space bar the space, as on
// the PC; other keys give nothing there.
std::optional<Text> CtrlWith(char typed);

}  // namespace key

// Keys typed and not yet read, oldest first. Bounded like the PC keyboard's
// buffer of 15 keys: a flood of input neither grows memory nor leaves a
// long queue of refused keys (each with its beep) before the next key counts.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  void Push(Text key) {
    if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
  }
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }
  Text Pop() {
    Text key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void Clear() { keys_.clear(); }

 private:
  std::deque<Text> keys_;
};

}  // namespace console
