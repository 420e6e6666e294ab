/*
 * Composes the notice from Dutch sentences that state the needed and the actual size. Each is
 * wrapped to the window's width, and the resulting lines are then placed as one block, each line
 * centred by itself.
 */
#include "console/curses/too_small_notice.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace console {

bool WindowTooSmall(int cols, int rows) {
  return cols < kCols || rows < kMinRows;
}

std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // A width of 0 cuts every word to nothing, so no line comes out.
    const std::string word = text.substr(start, std::min<std::size_t>(end - start, width));
    start = end + 1;
    // The 1 is the joining space: "venster van" takes 7 + 1 + 3 = 11 columns, so it breaks at
    // width 10 and stays whole at 11.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<NoticeLine> TooSmallNotice(int cols, int rows) {
  const std::string texts[] = {
      "Lettervloed heeft een venster van minstens " + std::to_string(kCols) + " x " +
          std::to_string(kMinRows) + " nodig.",
      "Dit venster is " + std::to_string(cols) + " x " + std::to_string(rows) + ".",
      "Maak het venster groter om verder te spelen.",
  };
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    if (!lines.empty()) lines.emplace_back();
    for (std::string& line : WrapWords(text, cols)) lines.push_back(std::move(line));
  }
  // Five lines in 24 rows start at row 9, the odd spare row going below. With more lines than rows
  // the block starts at 0, so its end is what gets lost.
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  std::vector<NoticeLine> notice;
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows; ++i) {
    // Bytes count as columns here, which holds while the sentences are plain ASCII.
    const int width = static_cast<int>(lines[i].size());
    notice.push_back({top + i, std::max(0, (cols - width) / 2), std::move(lines[i])});
  }
  return notice;
}

}  // namespace console
