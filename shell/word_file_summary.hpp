// What --check prints of a word file, and what the program says when the
// file gives no usable word. Pure text, for the page to show too.
#pragma once

#include <string>
#include <string_view>

#include "game/word_file.hpp"

namespace shell {

// The number of usable words, then the skipped lines by reason with their
// first examples.
std::string WordFileSummary(std::string_view path, const game::WordFileContents& contents);

// The summary, or for a file that cannot be used at all the reason:
// "PATH: REASON".
std::string WordFileReport(std::string_view path, const game::WordFileContents& contents);

}  // namespace shell
