// Turns the bytes a terminal sends into key texts. It does no I/O and reads
// no clock: the caller pushes bytes with the time they arrived and says when
// a wait is over, so a held Esc can be told from the start of a sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/keys.hpp"

namespace console {

// The bytes a terminal sends for one key (from its terminfo entry).
struct KeySequence {
  std::string bytes;
  Text key;
};

class KeyDecoder {
 public:
  // Bytes held while a sequence is incomplete; a longer one is skipped.
  static constexpr std::size_t kMaxHeld = 32;

  // `utf8`: the terminal sends UTF-8 (else bytes above 127 are dropped).
  // `esc_delay`: how long an Esc waits for the rest of a sequence.
  // `terminal_keys`: the terminal's own sequences, recognised before the
  // common ones; only those that start with Esc are used.
  KeyDecoder(bool utf8, Nanos esc_delay, const std::vector<KeySequence>& terminal_keys = {});

  // Decodes `bytes` that arrived at `now`; complete keys go to `keys`. Held
  // bytes whose time was up before `now` are resolved first.
  void Push(std::string_view bytes, Nanos now, KeyBuffer& keys);

  // The time at which held bytes (an Esc, a part of a sequence or of a
  // UTF-8 character) are given up on if nothing more arrives; none when
  // nothing is held.
  std::optional<Nanos> HeldUntil() const;

  // The wait is over at `now`: held bytes whose time is up are resolved. A
  // lone Esc becomes the Esc key, Esc and one more byte Alt with that key
  // (Esc Esc: Alt+Esc).
  void WaitOver(Nanos now, KeyBuffer& keys);

 private:
  void Feed(unsigned char byte, KeyBuffer& keys);
  void Start(unsigned char byte, KeyBuffer& keys);
  void ContinueEscape(unsigned char byte, KeyBuffer& keys);
  void ContinueUtf8(unsigned char byte, KeyBuffer& keys);
  void Skip(unsigned char byte, KeyBuffer& keys);
  void Resolve(KeyBuffer& keys);
  void EscWith(unsigned char byte, KeyBuffer& keys);
  const KeySequence* TerminalKey(std::string_view bytes) const;
  bool IsTerminalKeyPrefix(std::string_view bytes) const;

  bool utf8_;
  Nanos esc_delay_;
  std::vector<KeySequence> terminal_keys_;
  std::string held_;
  bool skipping_ = false;  // inside a sequence too long to hold
  Nanos last_byte_at_{0};
};

}  // namespace console
