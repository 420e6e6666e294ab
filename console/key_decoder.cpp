#include "console/key_decoder.hpp"

#include <algorithm>

#include "console/utf8.hpp"

namespace console {
namespace {

constexpr unsigned char kEscByte = 0x1b;

// Parameter and intermediate bytes of a sequence, and the bytes that end one.
bool IsParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3f;
}
bool IsFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

// Keys with modifiers, as the PC gives them.
//  - Ctrl: a terminal sends the control character, which is the PC's code
//    too (Ctrl+J 10, Ctrl+[ Esc, Ctrl+6 30), but for NUL: Ctrl+2, Ctrl+@
//    and Ctrl+Space all send it, and it gives the PC's Ctrl+2, 0+3.
//  - Alt: a terminal sends Esc and the key in one go. Alt with a letter,
//    digit or the other character keys of a US keyboard gives the PC's Alt
//    code of that key, Shift or not (Alt+Q 16, Alt+! as Alt+1 120); Alt with
//    Enter 28, Backspace 14, Tab 165, Esc 1 (Esc Esc); Alt+Space the space,
//    as on the PC. Ctrl+Alt with a letter is Alt with it (the PC reads Alt
//    first); Ctrl+Alt with other keys gives nothing; Alt with a character
//    beyond ASCII gives the character. Esc Esc before a sequence is Alt with
//    its key (rxvt's Alt+Up: Esc Esc [ A). An Esc that nothing follows within
//    the Esc delay is Esc, so Esc and, later, Esc again are two Escs.
//  - Cursor, editing and function keys with xterm's modifier (Esc [ 1 ; m A,
//    Esc [ n ; m ~, old xterm Esc O m P) give the PC's enhanced keyboard
//    codes for Shift, Ctrl or Alt, the strongest held (key::Modified): Ctrl+
//    Left 115, Alt+Up 152, Shift+F1 84 and so on. The PC's grey cursor keys
//    with Shift give the plain key, and so do they here; the keypad's Enter
//    is Enter with its modifier.

// Keys named by the final byte of CSI (Esc [ ... final) and SS3 (Esc O ... final).
//   final     key                      sent by
//   A B C D   Up Down Right Left       every ANSI terminal, in both cursor modes
//   H F       Home End                 xterm and its kind
//   P Q R S   F1..F4                   SS3: VT100 PF keys, xterm; CSI 1;m P: modified F1..F4
//   M         Enter                    SS3 only: the keypad Enter in application mode
//   Z         Shift-Tab                CSI only: xterm, rxvt, tmux
std::optional<Text> KeyOfFinal(char final, bool ss3) {
  switch (final) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return key::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return key::F(final - 'P' + 1);
    case 'M':
      if (ss3) return key::kEnter;
      break;
    case 'Z':
      if (!ss3) return key::kShiftTab;
      break;
  }
  return std::nullopt;
}

// Keys named by the number n of Esc [ n ~ (VT220 editing keys, function keys
// of xterm, rxvt, screen, tmux and the Linux console).
struct TildeKey {
  int number;
  unsigned char scan_code;
};
// clang-format off
constexpr TildeKey kTildeKeys[] = {
    {1, key::scan::kHome}, {7, key::scan::kHome},  // 7 and 8: rxvt
    {4, key::scan::kEnd},  {8, key::scan::kEnd},
    {2, key::scan::kIns},  {3, key::scan::kDel},   {5, key::scan::kPgUp}, {6, key::scan::kPgDn},
    {11, 59}, {12, 60}, {13, 61}, {14, 62}, {15, 63},  // F1..F5
    {17, 64}, {18, 65}, {19, 66}, {20, 67}, {21, 68},  // F6..F10
    {23, key::scan::kF11}, {24, key::scan::kF12},
};
// clang-format on

// The modifier of xterm's sequences (Esc [ 1 ; m A, Esc [ n ; m ~): m is one
// more than the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. Meta counts as
// Alt; nothing or 1 is no modifier; a number above 16 is no key. `alt`: an
// Esc came before the sequence.
std::optional<key::Held> HeldOf(int modifier, bool alt) {
  if (modifier > 16) return std::nullopt;
  const int bits = (modifier > 0 ? modifier - 1 : 0) | (alt ? 2 : 0);
  return key::Strongest((bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0);
}

// Parameters of up to two numbers of up to three digits; 0 for one left out.
struct Parameters {
  int first = 0;
  int second = 0;
  bool two = false;
};
std::optional<Parameters> ParametersOf(std::string_view params) {
  Parameters parsed;
  int* number = &parsed.first;
  int digits = 0;
  for (const char c : params) {
    if (c == ';' && !parsed.two) {
      parsed.two = true, number = &parsed.second, digits = 0;
    } else if (c >= '0' && c <= '9' && ++digits <= 3) {
      *number = *number * 10 + (c - '0');
    } else {
      return std::nullopt;  // private and intermediate bytes, more numbers
    }
  }
  return parsed;
}

// The key a complete sequence (Esc, introducer, parameters, final) stands
// for, with Alt when `alt` (an Esc came before it); none for a sequence no
// key sends, which is then dropped whole.
std::optional<Text> KeyOfSequence(std::string_view seq, bool alt) {
  const bool ss3 = seq[1] == 'O';
  const char final = seq.back();
  const std::string_view params = seq.substr(2, seq.size() - 3);
  std::optional<Text> plain;
  int modifier = 0;
  if (params == "[") {
    // The Linux console's F1..F5: Esc [ [ A .. Esc [ [ E.
    if (final >= 'A' && final <= 'E') plain = key::F(final - 'A' + 1);
  } else {
    const auto parsed = ParametersOf(params);
    if (!parsed) return std::nullopt;
    modifier = parsed->second;
    if (final == '~') {
      if (ss3) return std::nullopt;
      for (const TildeKey& k : kTildeKeys) {
        if (k.number == parsed->first) plain = key::Extended(k.scan_code);
      }
    } else if (ss3 && !parsed->two) {
      modifier = parsed->first;  // old xterm: Esc O 5 P
      plain = KeyOfFinal(final, ss3);
    } else if (parsed->first <= 1) {
      plain = KeyOfFinal(final, ss3);
    }
  }
  const auto held = HeldOf(modifier, alt);
  if (!plain || !held) return std::nullopt;
  return key::Modified(*plain, *held);
}

// How far the held bytes (Esc first, at least two) have come.
enum class Progress {
  kIncomplete,  // wait for more
  kComplete,    // the last byte ended a sequence
  kBroken,      // the last byte cannot belong: the bytes before it are given up
};

Progress ProgressOf(std::string_view held) {
  const char introducer = held[1];
  const auto last = static_cast<unsigned char>(held.back());
  if (held.size() == 2) {
    return introducer == '[' || introducer == 'O' ? Progress::kIncomplete : Progress::kBroken;
  }
  // Held only because it began one of the terminal's own sequences.
  if (introducer != '[' && introducer != 'O') return Progress::kBroken;
  if (introducer == '[' && held[2] == '[') {
    if (held.size() == 3) return Progress::kIncomplete;
    return held.size() == 4 && IsFinal(last) ? Progress::kComplete : Progress::kBroken;
  }
  if (IsParameter(last)) return Progress::kIncomplete;
  return IsFinal(last) ? Progress::kComplete : Progress::kBroken;
}

// The code page 437 code of a character, when it is one of the codes above ASCII.
std::optional<unsigned char> Cp437CodeAboveAscii(char32_t glyph) {
  const auto code = Cp437Code(glyph);
  if (!code || *code < 0x80) return std::nullopt;
  return *code;
}

// The key of a byte below 128 that comes on its own. Byte 10 is Ctrl+J (and
// Ctrl+Enter where a terminal sends it so), not Enter, as on the PC.
Text KeyOfByte(unsigned char byte) {
  switch (byte) {
    case '\r':
      return key::kEnter;
    case 0x08:
    case 0x7f:
      return key::kBackspace;
    case 0x00:
      return key::Extended(key::scan::kCtrl2);
  }
  // Printable ASCII, Tab, Esc and the other Ctrl keys are their own code.
  return Text(1, static_cast<char>(byte));
}

// Alt with the key that sends `byte` (below 128). Alt counts before Ctrl, as
// on the PC: Ctrl+Alt+letter gives Alt+letter (Esc ^J: Alt+J). Ctrl with a
// key other than a letter gives nothing.
std::optional<Text> AltKeyOf(unsigned char byte) {
  switch (byte) {
    case '\r':
    case 0x08:
    case 0x7f:
    case '\t':
    case kEscByte:
      return key::Modified(KeyOfByte(byte), key::Held::kAlt);
  }
  if (byte >= 1 && byte <= 26) return key::AltWith(static_cast<char>('a' + byte - 1));
  if (byte < 0x20) return std::nullopt;
  return key::AltWith(static_cast<char>(byte));
}

// Esc Esc and what follows: Alt with the Esc key, or with the key of the
// sequence that the second Esc starts.
bool IsAltPrefixed(std::string_view held) {
  return held.size() >= 2 && static_cast<unsigned char>(held[1]) == kEscByte;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, Nanos esc_delay, const std::vector<KeySequence>& terminal_keys)
    : utf8_(utf8), esc_delay_(esc_delay) {
  // A terminal whose key is a lone control byte (^H for Left, ^J for Down)
  // would take Backspace and Enter away: only Esc sequences are used, and
  // not a bare introducer, which would take every other sequence away.
  for (const KeySequence& k : terminal_keys) {
    if (k.bytes.size() >= 2 && k.bytes.size() <= kMaxHeld &&
        static_cast<unsigned char>(k.bytes[0]) == kEscByte && k.bytes != "\x1b[" &&
        k.bytes != "\x1bO" && !k.key.empty()) {
      terminal_keys_.push_back(k);
    }
  }
}

void KeyDecoder::Push(std::string_view bytes, Nanos now, KeyBuffer& keys) {
  // Held bytes whose time was up before these came were typed on their own;
  // bytes that come at the very end of the wait still belong to them.
  if (const auto until = HeldUntil(); until && now > *until) WaitOver(now, keys);
  for (char byte : bytes) Feed(static_cast<unsigned char>(byte), keys);
  last_byte_at_ = now;
}

std::optional<Nanos> KeyDecoder::HeldUntil() const {
  if (held_.empty() && !skipping_) return std::nullopt;
  return last_byte_at_ + esc_delay_;
}

void KeyDecoder::WaitOver(Nanos now, KeyBuffer& keys) {
  // Resolving may hold a byte again: a UTF-8 lead after Esc, held with it
  // because together they begin one of the terminal's own keys. Its time is
  // up too, so the next round drops it.
  for (auto until = HeldUntil(); until && now >= *until; until = HeldUntil()) {
    skipping_ = false;
    if (!held_.empty() && static_cast<unsigned char>(held_[0]) == kEscByte) {
      Resolve(keys);
    } else {
      held_.clear();  // a UTF-8 character that never ended
    }
  }
}

void KeyDecoder::Feed(unsigned char byte, KeyBuffer& keys) {
  if (skipping_) {
    Skip(byte, keys);
  } else if (held_.empty()) {
    Start(byte, keys);
  } else if (static_cast<unsigned char>(held_[0]) == kEscByte) {
    ContinueEscape(byte, keys);
  } else {
    ContinueUtf8(byte, keys);
  }
}

// A byte with nothing held: control keys, printable ASCII, or the start of
// a sequence or of a UTF-8 character.
void KeyDecoder::Start(unsigned char byte, KeyBuffer& keys) {
  if (byte == kEscByte) {
    held_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0x80) {
    if (utf8_ && utf8::LeadOf(byte).length > 1) held_.assign(1, static_cast<char>(byte));
  } else {
    keys.Push(KeyOfByte(byte));
  }
}

void KeyDecoder::ContinueEscape(unsigned char byte, KeyBuffer& keys) {
  held_.push_back(static_cast<char>(byte));
  // After Esc Esc, the sequence is what the second Esc starts.
  const bool alt = IsAltPrefixed(held_);
  const std::string_view sequence = std::string_view(held_).substr(alt ? 1 : 0);
  const KeySequence* own = TerminalKey(held_);
  if (!own && alt) own = TerminalKey(sequence);
  if (own) {
    keys.Push(own->bytes == held_ ? own->key : key::Modified(own->key, key::Held::kAlt));
    held_.clear();
    return;
  }
  if (IsTerminalKeyPrefix(held_) || (alt && IsTerminalKeyPrefix(sequence))) return;
  if (sequence.size() == 1) return;  // Esc Esc: Alt+Esc, or Alt with a sequence to come
  switch (ProgressOf(sequence)) {
    case Progress::kIncomplete:
      if (held_.size() >= kMaxHeld) {
        held_.clear();
        skipping_ = true;
      }
      return;
    case Progress::kComplete:
      if (const auto key = KeyOfSequence(sequence, alt)) keys.Push(*key);
      held_.clear();
      return;
    case Progress::kBroken:
      if (held_.size() == 2) {
        held_.clear();
        EscWith(byte, keys);
        return;
      }
      held_.pop_back();
      Resolve(keys);
      Start(byte, keys);
      return;
  }
}

void KeyDecoder::ContinueUtf8(unsigned char byte, KeyBuffer& keys) {
  held_.push_back(static_cast<char>(byte));
  const utf8::Decoded decoded = utf8::DecodeFirst(held_);
  switch (decoded.status) {
    case utf8::Decoded::Status::kCutShort:
      return;
    case utf8::Decoded::Status::kBad:
      held_.clear();  // a broken character is dropped; the byte that broke it may start a key
      Start(byte, keys);
      return;
    case utf8::Decoded::Status::kCharacter:
      held_.clear();
      if (const auto code = Cp437CodeAboveAscii(decoded.code)) {
        keys.Push(Text(1, static_cast<char>(*code)));
      }
      return;
  }
}

// Inside a sequence too long to hold: drop bytes until it ends.
void KeyDecoder::Skip(unsigned char byte, KeyBuffer& keys) {
  if (IsParameter(byte)) return;
  skipping_ = false;
  if (!IsFinal(byte)) Start(byte, keys);
}

// Gives up on the held Esc bytes. Esc alone is the Esc key, Esc and one
// more byte is Alt with that key (Esc Esc Alt+Esc), and so is Esc Esc and
// an introducer; anything longer was the start of a sequence and is dropped.
void KeyDecoder::Resolve(KeyBuffer& keys) {
  const std::string held = std::move(held_);
  held_.clear();
  if (held.size() == 1) keys.Push(key::kEsc);
  if (held.size() == 2) EscWith(static_cast<unsigned char>(held[1]), keys);
  if (held.size() == 3 && IsAltPrefixed(held)) EscWith(static_cast<unsigned char>(held[2]), keys);
}

// Esc and a byte that came with it: the terminal's Alt with that key. Alt
// with a character beyond ASCII, which no key of the PC's keyboard types,
// gives the character alone.
void KeyDecoder::EscWith(unsigned char byte, KeyBuffer& keys) {
  if (byte >= 0x80) {
    Start(byte, keys);
  } else if (const auto alt = AltKeyOf(byte)) {
    keys.Push(*alt);
  }
}

const KeySequence* KeyDecoder::TerminalKey(std::string_view bytes) const {
  const auto k = std::find_if(terminal_keys_.begin(), terminal_keys_.end(),
                              [&](const KeySequence& own) { return own.bytes == bytes; });
  return k == terminal_keys_.end() ? nullptr : &*k;
}

bool KeyDecoder::IsTerminalKeyPrefix(std::string_view bytes) const {
  return std::any_of(terminal_keys_.begin(), terminal_keys_.end(), [&](const KeySequence& k) {
    return k.bytes.size() > bytes.size() && std::string_view(k.bytes).starts_with(bytes);
  });
}

}  // namespace console
