/*
 * Builds the text shown about a word file: a head line with the number of usable words, then a
 * line for each skip reason that occurred. WordFileReport puts the file's error, if it has one, in
 * place of that summary.
 */
#include "shell/word_file_summary.hpp"

#include <algorithm>
#include <cstdio>

namespace shell {
namespace {

std::string Quoted(const game::SkipExample& example) {
  std::string text = "line " + std::to_string(example.line) + " \"" + example.text + "\"";
  if (example.first_line != 0) text += " as line " + std::to_string(example.first_line);
  return text;
}

}  // namespace

std::string WordFileSummary(std::string_view path, const game::WordFileContents& contents) {
  // Indexed by the same number as `skipped` and `examples`, so the order must match theirs.
  static constexpr const char* kReasons[game::kSkipReasons] = {"another length", "not a letter",
                                                               "name", "duplicate"};
  std::string text(path);
  const std::size_t count = contents.WordCount();
  text += count == 0   ? ": no usable word\n"
          : count == 1 ? ": 1 usable word\n"
                       : ": " + std::to_string(count) + " usable words\n";
  const bool any = std::any_of(contents.skipped.begin(), contents.skipped.end(),
                               [](std::uint64_t n) { return n > 0; });
  if (any) text += "skipped lines, by reason:\n";
  for (std::size_t r = 0; r < game::kSkipReasons; ++r) {
    if (contents.skipped[r] == 0) continue;
    // Even a count of 20 digits fits: 2 + 16 + 20 characters and the closing zero.
    char head[48];
    std::snprintf(head, sizeof head, "  %-16s%10llu", kReasons[r],
                  static_cast<unsigned long long>(contents.skipped[r]));
    text += head;
    const char* between = "  (";
    for (const game::SkipExample& example : contents.examples[r]) {
      text += between + Quoted(example);
      between = ", ";
    }
    // The bracket was opened only if there was an example.
    text += contents.examples[r].empty() ? "\n" : ")\n";
  }
  return text;
}

std::string WordFileReport(std::string_view path, const game::WordFileContents& contents) {
  if (contents.error.empty()) return WordFileSummary(path, contents);
  return std::string(path) + ": " + contents.error + "\n";
}

}  // namespace shell
