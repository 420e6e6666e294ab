// The text functions and the two number formats.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "console/console.hpp"

namespace console {
namespace {

constexpr int kMaxCount = 32767;

// When this gives false, RaiseError has already been called, and the callers only return empty
// text.
bool CheckCount(int n, Where where) {
  if (n >= 0 && n <= kMaxCount) return true;
  RaiseError(kArgumentError, where);
  return false;
}

bool CheckCode(int code, Where where) {
  if (code >= 0 && code <= 255) return true;
  RaiseError(kArgumentError, where);
  return false;
}

bool CheckNonNegative(int n, Where where) {
  if (n >= 0) return true;
  RaiseError(kArgumentError, where);
  return false;
}

// Drops the sign, which NumberText and FormattedText put in front themselves: -5 gives 5 here.
std::string Digits(std::int64_t value) {
  // The magnitude as an unsigned number, so the most negative value works too.
  const auto magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return std::to_string(magnitude);
}

}  // namespace

int TextLength(const Text& t) {
  return static_cast<int>(t.size());
}

Text Blanks(int n, Where where) {
  return CheckCount(n, where) ? Text(n, ' ') : Text();
}

Text RepeatChar(int n, int code, Where where) {
  if (!CheckCount(n, where) || !CheckCode(code, where)) return {};
  return Text(n, static_cast<char>(code));
}

Text CharOf(int code, Where where) {
  return CheckCode(code, where) ? Text(1, static_cast<char>(code)) : Text();
}

Text UpperCase(const Text& t) {
  Text upper = t;
  for (char& c : upper) {
    // Only a to z change; accented letters and other codes stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

Text LeftPart(const Text& t, int n, Where where) {
  // substr clips a count that runs past the end, so a larger n gives the whole text.
  return CheckNonNegative(n, where) ? t.substr(0, n) : Text();
}

Text RightPart(const Text& t, int n, Where where) {
  if (!CheckNonNegative(n, where)) return {};
  const auto size = static_cast<int>(t.size());
  // The first case keeps size - n from going negative, which substr would take as a huge start.
  return n >= size ? t : t.substr(size - n);
}

Text MidPart(const Text& t, int p, int n, Where where) {
  // Positions count from 1, so p = 0 is an error; from HELLO, p = 2 and n = 3 give ELL.
  if (!CheckNonNegative(n, where) || !CheckNonNegative(p - 1, where)) return {};
  if (p > static_cast<int>(t.size())) return {};
  return t.substr(p - 1, n);
}

int FindText(const Text& t, const Text& s) {
  // An empty t gives 0 even for an empty s, which find would place at 1.
  if (t.empty()) return 0;
  const auto pos = t.find(s);
  return pos == Text::npos ? 0 : static_cast<int>(pos) + 1;
}

int ValueOf(const Text& t) {
  // Leading blanks, an optional sign, then digits; anything else ends the number.
  std::size_t i = t.find_first_not_of(' ');
  if (i == Text::npos) return 0;
  int sign = 1;
  // Digits must follow the sign at once: -12x gives -12, but a blank after the sign gives 0.
  if (t[i] == '-' || t[i] == '+') sign = t[i++] == '-' ? -1 : 1;
  long value = 0;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    value = value * 10 + (t[i] - '0');
    if (value > kMaxCount * 65536L) break;
  }
  return static_cast<int>(sign * value);
}

Text NumberText(std::int64_t value) {
  return (value < 0 ? "-" : " ") + Digits(value) + " ";
}

Text FormattedText(const Text& format, std::int64_t value) {
  // Only the number of # signs matters, and a minus sign takes up one: ### shows -5 as " -5",
  // while ## is too narrow for 123 and gives "%123 ".
  const auto width = static_cast<std::size_t>(std::count(format.begin(), format.end(), '#'));
  const std::string number = (value < 0 ? "-" : "") + Digits(value);
  if (number.size() > width) return "%" + number + " ";
  return Text(width - number.size(), ' ') + number;
}

}  // namespace console
