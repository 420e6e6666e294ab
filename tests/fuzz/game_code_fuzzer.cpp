// Feeds the game-code parser any text, as `--game` or the page's address
// might bring it. It stops the run (libFuzzer then keeps the input) when
//  - it takes a text that is not eight characters of 0-9 and A-Z but U, in
//    either case, with or without one hyphen in the middle, or refuses one
//    that is;
//  - a code it takes is out of range, or its shown text is not the typed
//    one in capitals with I and L as 1 and O as 0, hyphen and all;
//  - a code's shown text, for any number below the limit (the input's first
//    five bytes), does not read back as the same code.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_code.hpp"
#include "tests/fuzz/fault.hpp"

namespace game {
namespace {

using fuzz::Expect;

bool IsCodeCharacter(char c) {
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return digit || (letter && c != 'U' && c != 'u');
}

bool LooksLikeACode(std::string_view typed) {
  if (typed.size() == kGameCodeLength + 1 && typed[kGameCodeLength / 2] == '-') {
    return LooksLikeACode(std::string(typed.substr(0, kGameCodeLength / 2)) +
                          std::string(typed.substr(kGameCodeLength / 2 + 1)));
  }
  if (typed.size() != kGameCodeLength) return false;
  for (const char c : typed) {
    if (!IsCodeCharacter(c)) return false;
  }
  return true;
}

// How a typed character of a code is shown.
char ShownAs(char typed) {
  if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
  if (typed == 'I' || typed == 'L') return '1';
  if (typed == 'O') return '0';
  return typed;
}

void CheckTyped(std::string_view typed) {
  const std::optional<GameCode> code = ParseGameCode(typed);
  Expect(code.has_value() == LooksLikeACode(typed),
         code ? "takes a text that is no code" : "refuses a code");
  if (!code) return;
  Expect(code->bits < kGameCodeLimit, "a code out of range");
  const std::string shown = GameCodeText(*code);
  Expect(shown.size() == kGameCodeLength + 1 && shown[kGameCodeLength / 2] == '-',
         "a code shown without its hyphen in the middle");
  std::string digits(typed);
  if (digits.size() > kGameCodeLength) digits.erase(kGameCodeLength / 2, 1);
  for (std::size_t i = 0, at = 0; i < shown.size(); ++i) {
    if (i == kGameCodeLength / 2) continue;
    Expect(shown[i] == ShownAs(digits[at++]), "a code shown other than as typed");
  }
}

void CheckShown(std::uint64_t bits) {
  const GameCode code{bits % kGameCodeLimit};
  Expect(ParseGameCode(GameCodeText(code)) == code, "a code's text reads back as another code");
}

}  // namespace
}  // namespace game

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace game;
  CheckTyped(std::string_view(reinterpret_cast<const char*>(data), size));
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < size && i < 5; ++i) bits = bits << 8 | data[i];
  CheckShown(bits);
  return 0;
}
