/*
 * Runs one conversion twice, first to validate and count, then to fill a text of exactly that
 * size.
 */
#include "console/cp437.hpp"

#include <stdexcept>

namespace console {

Text Cp437FromUtf8(std::string_view utf8) {
  const auto length = cp437::Convert(utf8, nullptr);
  if (!length) throw std::invalid_argument("no code page 437 code for a character of a text");
  Text text(*length, '\0');
  cp437::Convert(utf8, text.data());
  return text;
}

}  // namespace console
