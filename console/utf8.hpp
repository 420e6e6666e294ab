// UTF-8 as it is defined: no overlong forms, no surrogates, nothing past
// U+10FFFF. The one decoder of the program: the code page 437 table (at
// compile time), the key decoder and the word files all read with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Appends the UTF-8 form of `code`.
void AppendUtf8(std::string& out, char32_t code);

namespace utf8 {

// What a character's first byte announces: its length in bytes (0 for a
// byte no character starts with), the bits of the code it carries, and the
// range of the second byte, narrower after the leads whose other seconds
// would give an overlong form, a surrogate or a code past U+10FFFF.
struct Lead {
  int length = 0;
  char32_t bits = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
};

constexpr Lead LeadOf(unsigned char byte) {
  Lead lead;
  if (byte < 0x80) {
    lead.length = 1, lead.bits = byte;
  } else if (byte >= 0xc2 && byte < 0xe0) {  // below: continuations, overlong ASCII
    lead.length = 2, lead.bits = byte & 0x1fu;
  } else if (byte >= 0xe0 && byte < 0xf0) {
    lead.length = 3, lead.bits = byte & 0x0fu;
    if (byte == 0xe0) lead.low = 0xa0;   // below U+0800
    if (byte == 0xed) lead.high = 0x9f;  // the surrogates U+D800..U+DFFF
  } else if (byte >= 0xf0 && byte < 0xf5) {
    lead.length = 4, lead.bits = byte & 0x07u;
    if (byte == 0xf0) lead.low = 0x90;   // below U+10000
    if (byte == 0xf4) lead.high = 0x8f;  // past U+10FFFF
  }
  return lead;
}

// Bytes that come one at a time, split anywhere: a character is known at
// its last byte, a wrong byte as soon as it comes.
class Decoder {
 public:
  enum class Step {
    kCharacter,  // the byte ended a character: Code()
    kMore,       // the character needs more bytes
    kBad,        // no character has this byte here; the decoder starts afresh
  };

  constexpr Step Push(unsigned char byte) {
    if (remaining_ == 0) {
      const Lead lead = LeadOf(byte);
      if (lead.length == 0) return Step::kBad;
      code_ = lead.bits;
      remaining_ = lead.length - 1;
      low_ = lead.low;
      high_ = lead.high;
      return remaining_ == 0 ? Step::kCharacter : Step::kMore;
    }
    if (byte < low_ || byte > high_) {
      remaining_ = 0;
      return Step::kBad;
    }
    code_ = code_ << 6 | (byte & 0x3fu);
    low_ = 0x80;
    high_ = 0xbf;
    return --remaining_ == 0 ? Step::kCharacter : Step::kMore;
  }

  // The character the last byte ended.
  constexpr char32_t Code() const { return code_; }
  // Inside a character: bytes of it have come, not all.
  constexpr bool Inside() const { return remaining_ > 0; }

 private:
  char32_t code_ = 0;
  int remaining_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xbf;
};

inline constexpr char32_t kReplacement = U'\uFFFD';

// The first character of some bytes (of none: cut short, of length 0).
struct Decoded {
  enum class Status {
    kCharacter,
    kCutShort,  // the bytes end inside a character
    kBad,
  };
  Status status = Status::kBad;
  char32_t code = kReplacement;  // the character; U+FFFD when there is none
  // The bytes it takes. Bad bytes take at least one, and never the byte that
  // broke a character that had begun well: that one may start the next.
  std::size_t length = 0;
};

constexpr Decoded DecodeFirst(std::string_view bytes) {
  Decoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    switch (decoder.Push(static_cast<unsigned char>(bytes[i]))) {
      case Decoder::Step::kCharacter:
        return {Decoded::Status::kCharacter, decoder.Code(), i + 1};
      case Decoder::Step::kBad:
        return {Decoded::Status::kBad, kReplacement, i > 0 ? i : 1};
      case Decoder::Step::kMore:
        break;
    }
  }
  return {Decoded::Status::kCutShort, kReplacement, bytes.size()};
}

}  // namespace utf8
}  // namespace console
