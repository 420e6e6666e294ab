// What --check prints: the usable count, then the skipped lines by reason
// with their first examples.
#include "shell/word_file_summary.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/word_text.hpp"

namespace shell {
namespace {

TEST(WordFileSummary, GivesCountsAndTheFirstExamples) {
  const std::string file =
      "# my list\n"
      "zwangerschap\n"
      "aankondiging\n"
      "a\n"
      "bb\n"
      "ccc\n"
      "dddd\n"
      "aanvals-linie\n"
      "Zwitserlands\n"
      "coördinaties\n"
      "coordinaties\n"
      "aankondigingen en nog een heel lange regel daarachter\n";
  EXPECT_EQ(WordFileSummary("list.txt", game::ReadWordText(file)),
            "list.txt: 3 usable words\n"
            "skipped lines, by reason:\n"
            "  another length           4  (line 4 \"a\", line 5 \"bb\", line 6 \"ccc\")\n"
            "  not a letter             2  (line 8 \"aanvals-linie\", "
            "line 12 \"aankondigingen en nog een heel lange reg...\")\n"
            "  name                     1  (line 9 \"Zwitserlands\")\n"
            "  duplicate                1  (line 11 \"COORDINATIES\" as line 10)\n");
  EXPECT_EQ(WordFileSummary("een.txt", game::ReadWordText("zwangerschap")),
            "een.txt: 1 usable word\n");
  EXPECT_EQ(WordFileSummary("leeg.txt", game::ReadWordText("# nothing\n\n")),
            "leeg.txt: no usable word\n");
}

// What the page shows of a file: the summary, or why it cannot be used.
TEST(WordFileSummary, ReportsARefusedFileByItsReason) {
  const game::WordFileContents latin1 = game::ReadWordText("zonnebloemen\ncaf\xe9\n");
  EXPECT_EQ(WordFileReport("oud.txt", latin1), "oud.txt: line 2 is not UTF-8\n");
  const game::WordFileContents one = game::ReadWordText("zwangerschap\n");
  EXPECT_EQ(WordFileReport("een.txt", one), WordFileSummary("een.txt", one));
}

}  // namespace
}  // namespace shell
