// Build tool: the usable words of a word file, as the game's own reader
// takes them, written after a notice for the page's whole dictionary:
//   make_words WORDS NOTICE OUTPUT
// OUTPUT is itself a word file (the notice in # comments, then twelve
// capitals a line) that the page reads with the same reader again.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/word_file.hpp"
#include "shell/word_file_io.hpp"
#include "shell/word_file_summary.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_words WORDS NOTICE OUTPUT\n", stderr);
    return 2;
  }
  const game::WordFileContents contents = shell::ReadWordFile(argv[1]);
  if (contents.WordCount() == 0) {
    std::fprintf(stderr, "make_words: %s", shell::WordFileReport(argv[1], contents).c_str());
    return 1;
  }
  std::ifstream notice_file(argv[2]);
  std::stringstream notice;
  notice << notice_file.rdbuf();
  std::string text;
  for (std::string line; std::getline(notice, line);)
    text += line.empty() ? "#\n" : "# " + line + "\n";
  text += game::WordLines(contents.letters);
  std::ofstream out(argv[3], std::ios::binary);
  out << text;
  if (!notice_file || !out) {
    std::fprintf(stderr, "make_words: cannot read %s or write %s\n", argv[2], argv[3]);
    return 1;
  }
  return 0;
}
